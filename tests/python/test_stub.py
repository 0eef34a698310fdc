"""The hand-written type stub names what the module has: its functions with their parameters,
its classes with their methods and the gear set's fields, and the rating's columns."""

import ast
import inspect
import os

import mesher

STUB = os.path.join(os.path.dirname(mesher.__file__), "mesher.pyi")


def stub_tree():
    with open(STUB, encoding="utf-8") as f:
        return ast.parse(f.read())


def parameters(signature_text):
    """The parameter names of a pybind11 signature line "name(a: T, *, b: T = ...) -> R"."""
    inner = signature_text[signature_text.index("(") + 1:signature_text.rindex(") ->")]
    names = []
    for part in inner.split(", "):
        name = part.split(":")[0].split("=")[0].strip()
        if name and name != "*" and not name.startswith("*"):
            names.append(name)
    return names


def test_functions_have_their_parameters():
    tree = stub_tree()
    stubbed = {n.name: n for n in tree.body if isinstance(n, ast.FunctionDef)}
    public = {name for name, f in vars(mesher).items() if inspect.isbuiltin(f) and not name.startswith("_")}
    assert set(stubbed) == public
    for name, node in stubbed.items():
        args = node.args
        stub_params = [a.arg for a in args.posonlyargs + args.args + args.kwonlyargs]
        assert stub_params == parameters(getattr(mesher, name).__doc__.splitlines()[0]), name


def test_classes_have_their_members():
    tree = stub_tree()
    classes = {n.name: n for n in tree.body if isinstance(n, ast.ClassDef)}
    assert set(classes) == {"GearSet", "Rating", "Tooth"}

    def members(node):
        return {item.name if isinstance(item, ast.FunctionDef) else item.target.id
                for item in node.body if isinstance(item, (ast.FunctionDef, ast.AnnAssign))}

    gs = mesher.GearSet.defaults()
    assert set(gs.to_dict()) | {"defaults", "load", "save", "replace", "to_dict"} <= members(classes["GearSet"])
    for options in ({"power": 1.0}, {"power": 1.0, "life_hours": 1000}, {"power": 1.0, "units": "si"}):
        r = mesher.rate(gs, **options)
        assert set(r.to_dict()) | {"to_dict", "_repr_html_"} <= members(classes["Rating"]), options
    for member in ("pinion", "gear"):
        t = mesher.tooth(gs, member)
        assert set(t.to_dict()) | {"to_dict", "_repr_svg_"} == members(classes["Tooth"]) - {"__getattr__"}
