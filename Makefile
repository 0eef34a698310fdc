# The two commands of the project: `make run` and `make test`. Both build through the presets of
# CMakePresets.json: `release` (build/) for the program, `dev` (build-test/, sanitizers) for the tests.
# `make test LABEL=unit` runs one label only (unit, screen, tmux, soak, terminal).
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
LABEL ?=

.PHONY: run test deps

deps:
	@tools/ensure-deps.sh

run: deps
	cmake --preset release
	cmake --build --preset release --target mesher
	mkdir -p run
	cp doc/MESHER.DOC run/MESHER.DOC
	cd run && ../build/mesher

test: deps
	cmake --preset dev
	cmake --build --preset dev
	ctest --preset dev -j $(JOBS) $(if $(LABEL),-L '^$(LABEL)$$')
