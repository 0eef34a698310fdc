#include "design/design_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "design/design_reading.h"

// toml++ is used header-only and without exceptions: a parse gives a result or an error with its
// place in the text.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

namespace mesher {

namespace {

// The tables of the file, by their key at the top level (or under [pair]).
struct TableKey {
  std::string_view key;
  DesignTable table;
};
constexpr TableKey kTopTables[] = {
    {"pair", DesignTable::kPair},         {"pinion", DesignTable::kMember},       {"gear", DesignTable::kMember},
    {"rack", DesignTable::kRack},         {"load", DesignTable::kLoad},           {"lubricant", DesignTable::kLubricant},
    {"factors", DesignTable::kFactors},   {"editions", DesignTable::kEditions},
};
constexpr std::string_view kPinionShaftKey = "pinion_shaft";

int Line(const toml::source_region& s) { return static_cast<int>(s.begin.line); }
int Column(const toml::source_region& s) { return static_cast<int>(s.begin.column); }

// A key as a message shows it: as written when it is a plain name, else quoted with every byte
// outside printable ASCII as \xNN.
std::string KeyText(std::string_view key) {
  const bool plain = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
  if (plain) return std::string(key);
  std::string text = "\"";
  for (const char c : key) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f && c != '"' && c != '\\') {
      text += c;
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      text += "\\x";
      text += kHex[u >> 4];
      text += kHex[u & 15];
    }
  }
  return text + "\"";
}

std::string Dotted(std::string_view table, std::string_view key) {
  return table.empty() ? std::string(key) : std::string(table) + "." + std::string(key);
}

const char* TomlTypeText(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::table: return "a table";
    case toml::node_type::array: return "an array";
    case toml::node_type::string: return "a text";
    case toml::node_type::integer: return "an integer";
    case toml::node_type::floating_point: return "a number";
    case toml::node_type::boolean: return "true or false";
    case toml::node_type::date: return "a date";
    case toml::node_type::time: return "a time";
    case toml::node_type::date_time: return "a date and time";
    case toml::node_type::none: break;
  }
  return "nothing";
}

// The unit a name's numbers are written in under the file's units, for messages: " in mm".
std::string InUnit(const DesignName& row, const GivenValues& given) {
  if (!given.units_known) return "";
  const char* unit = given.units == DesignUnits::kSi ? SiUnitText(row.unit) : UsUnitText(row.unit);
  return unit != nullptr && *unit != '\0' ? std::string(" in ") + unit : std::string();
}

class Reader {
 public:
  Reader(GivenValues& given, std::vector<DesignRefusal>& refusals) : given_(given), refusals_(refusals) {}

  void Root(const toml::table& root) {
    // The units first: every number's check and message depends on them.
    if (const toml::node* units = root.get("units")) Units(*units, root);
    for (const auto& [key, node] : root) {
      const std::string_view k = key.str();
      if (k == "units") continue;
      if (const TableKey* t = TopTable(k)) {
        Table(*t, key, node);
        continue;
      }
      if (const DesignName* row = FindDesignName(DesignTable::kTop, k)) {
        Value(*row, "", key, node);
        continue;
      }
      Unknown(DesignTable::kTop, "", key, node);
    }
  }

 private:
  static const TableKey* TopTable(std::string_view key) {
    for (const TableKey& t : kTopTables)
      if (t.key == key) return &t;
    return nullptr;
  }

  void Refuse(std::string name, const toml::source_region& at, std::string message) {
    refusals_.push_back({std::move(name), Line(at), Column(at), std::move(message)});
  }

  void Units(const toml::node& node, const toml::table& root) {
    const DesignName* row = FindDesignName(DesignTable::kTop, "units");
    const toml::key* key = nullptr;
    for (const auto& [k, n] : root)
      if (&n == &node) key = &k;
    Value(*row, "", *key, node);
    if (const GivenValue* v = given_.Find("units"); v != nullptr && v->is_word) {
      given_.units_known = true;
      given_.units = v->word == "si" ? DesignUnits::kSi : DesignUnits::kUs;
    }
  }

  // A table of names: [pair] (with its [pair.pinion_shaft]), a member's, [rack], ...
  void Table(const TableKey& t, const toml::key& key, const toml::node& node) {
    TableOf(t.table, t.key, std::string(t.key), key, node);
  }
  void TableOf(DesignTable kind, std::string_view member, const std::string& name, const toml::key& key,
               const toml::node& node) {
    const toml::table* table = node.as_table();
    if (table == nullptr) {
      Refuse(name, key.source(), std::string("is ") + TomlTypeText(node) + "; [" + name + "] is a table of names");
      return;
    }
    given_.tables.push_back({name, Line(node.source())});
    for (const auto& [k, n] : *table) {
      if (kind == DesignTable::kPair && k.str() == kPinionShaftKey) {
        TableOf(DesignTable::kPinionShaft, "", Dotted(name, k.str()), k, n);
        continue;
      }
      const DesignName* row = FindDesignName(kind, k.str());
      if (row != nullptr && row->pinion_only && member != "pinion") row = nullptr;
      if (row == nullptr) Unknown(kind, name, k, n);
      else Value(*row, name, k, n);
    }
  }

  // An unknown name: the nearest name of its table, or the table that holds a name so spelt, or
  // the member's name of a record field ("pinion_brinell" is pinion.brinell).
  void Unknown(DesignTable table, const std::string& table_text, const toml::key& key, const toml::node& node) {
    const std::string_view k = key.str();
    const std::string name = Dotted(table_text, KeyText(k));
    std::string where = table == DesignTable::kTop ? std::string("the top of the file") : "[" + table_text + "]";
    std::string message = "no such name in " + where;
    std::string hint;
    if (table == DesignTable::kTop && node.is_table()) {
      message = "no such table";
      for (const TableKey& t : kTopTables)
        if (EditDistance(k, t.key) <= 2) hint = "did you mean [" + std::string(t.key) + "]?";
    } else if (const DesignName* own = FindDesignName(table, k); own != nullptr && own->pinion_only) {
      hint = std::string(k) + " is the pinion's only: it goes in [pinion]";
    } else if (const DesignName* near = NearestDesignName(table, k);
               near != nullptr && !(near->pinion_only && table_text != "pinion")) {
      hint = "did you mean " + Dotted(table_text, near->key) + "?";
    } else {
      for (const std::string_view member : {std::string_view("pinion"), std::string_view("gear")}) {
        const std::string prefix = std::string(member) + "_";
        if (k.size() > prefix.size() && k.substr(0, prefix.size()) == prefix &&
            FindDesignName(DesignTable::kMember, k.substr(prefix.size())) != nullptr)
          hint = "a member's name goes in its table: " + Dotted(member, k.substr(prefix.size()));
      }
      for (const DesignName& row : DesignNames()) {
        if (!hint.empty()) break;
        if (row.key != k || row.table == table) continue;
        const std::string home = row.table == DesignTable::kMember ? std::string("pinion] or [gear")
                                                                   : std::string(DesignTableName(row.table));
        hint = row.table == DesignTable::kTop ? std::string(k) + " goes at the top of the file"
                                              : std::string(k) + " goes in [" + home + "]";
      }
    }
    if (!hint.empty()) message += "; " + hint;
    Refuse(name, key.source(), message);
  }

  void Value(const DesignName& row, const std::string& table_text, const toml::key& key, const toml::node& node) {
    GivenValue v;
    v.row = &row;
    v.name = Dotted(table_text, row.key);
    v.line = Line(key.source());
    v.column = Column(key.source());
    if (!Typed(row, node, v)) return;
    if (!Fits(row, v, key)) return;
    given_.values.push_back(std::move(v));
  }

  // The value as the name's kind takes it; false after a refusal.
  bool Typed(const DesignName& row, const toml::node& node, GivenValue& v) {
    const auto number = [&node]() -> std::optional<double> {
      if (const auto* i = node.as_integer()) return static_cast<double>(i->get());
      if (const auto* f = node.as_floating_point()) return f->get();
      return std::nullopt;
    };
    const std::optional<double> x = number();
    if (x && !std::isfinite(*x) && row.value != DesignValue::kWord) {
      Refuse(v.name, node.source(), "is " + NumberText(*x) + "; give a finite number" + InUnit(row, given_));
      return false;
    }
    switch (row.value) {
      case DesignValue::kNumber:
      case DesignValue::kWhole:
        if (x && std::isfinite(*x)) {
          if (row.value == DesignValue::kWhole && !IsWholeNumber(*x)) break;
          v.number = *x;
          return true;
        }
        break;
      case DesignValue::kFlag:
        if (const auto* b = node.as_boolean()) {
          v.number = b->get() ? 1.0 : 0.0;
          return true;
        }
        if (x && (*x == 0.0 || *x == 1.0)) {
          v.number = *x;
          return true;
        }
        break;
      case DesignValue::kBool:
        if (const auto* b = node.as_boolean()) {
          v.number = b->get() ? 1.0 : 0.0;
          return true;
        }
        break;
      case DesignValue::kWord:
      case DesignValue::kWordOrWhole:
        if (const auto* s = node.as_string()) {
          if (TakesWord(row, s->get())) {
            v.word = s->get();
            v.is_word = true;
            return true;
          }
          Refuse(v.name, node.source(),
                 "'" + KeyText(s->get()) + "' is not one of " + WordsText(row) +
                     (row.value == DesignValue::kWordOrWhole ? " (or the record's number)" : ""));
          return false;
        }
        if (row.value == DesignValue::kWordOrWhole && x && std::isfinite(*x) && IsWholeNumber(*x)) {
          v.number = *x;
          return true;
        }
        break;
    }
    Refuse(v.name, node.source(), "is " + std::string(TomlTypeText(node)) + Wanted(row, node));
    return false;
  }

  // What the name takes, for a value of the wrong kind: "; give a number in mm".
  std::string Wanted(const DesignName& row, const toml::node& node) const {
    const std::string unit = InUnit(row, given_);
    const std::string alone = node.is_string() && !unit.empty() ? " alone (the units are set by `units`)" : "";
    switch (row.value) {
      case DesignValue::kNumber:
        return "; give a number" + alone + unit;
      case DesignValue::kWhole:
        return "; give a whole number" + alone + unit;
      case DesignValue::kFlag:
        return "; give true or false";
      case DesignValue::kBool:
        return "; give true or false";
      case DesignValue::kWord:
        return "; give one of " + WordsText(row) + " in quotes";
      case DesignValue::kWordOrWhole:
        break;
    }
    return "; give one of " + WordsText(row) + " in quotes, or the record's number";
  }

  // The number's unit exists in the file's units, and the number lies in the range every method
  // accepts.
  bool Fits(const DesignName& row, const GivenValue& v, const toml::key& key) {
    if (given_.units_known) {
      const bool si = given_.units == DesignUnits::kSi;
      if ((si ? SiUnitText(row.unit) : UsUnitText(row.unit)) == nullptr) {
        const char* own = si ? "pair.normal_module (mm)" : "pair.normal_diametral_pitch (1/in)";
        Refuse(v.name, key.source(),
               std::string("does not fit units = \"") + (si ? "si" : "us") + "\": give the pitch as " + own);
        return false;
      }
    }
    if (v.is_word || row.value == DesignValue::kFlag || row.value == DesignValue::kBool) return true;
    if (!row.range.Contains(v.number)) {
      Refuse(v.name, key.source(),
             "= " + NumberText(v.number) + InUnit(row, given_) + " is outside " + row.range.Text());
      return false;
    }
    return true;
  }

  GivenValues& given_;
  std::vector<DesignRefusal>& refusals_;
};

}  // namespace

std::string NumberText(double value) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : std::string("?");
}

const GivenValue* GivenValues::Find(std::string_view name) const {
  for (const GivenValue& v : values)
    if (v.name == name) return &v;
  return nullptr;
}

int GivenValues::TableLine(std::string_view table) const {
  for (const struct TableLine& t : tables)
    if (t.table == table) return t.line;
  return 0;
}

bool DesignDescription::Gave(std::string_view name) const { return LineOf(name) != 0; }

int DesignDescription::LineOf(std::string_view name) const {
  for (const DesignGiven& g : given)
    if (g.name == name) return g.line;
  return 0;
}

std::string DesignRefusalText(const DesignRefusal& r, std::string_view source_name) {
  std::string text(source_name);
  if (r.line > 0) text += ":" + std::to_string(r.line);
  if (r.line > 0 && r.column > 0) text += ":" + std::to_string(r.column);
  text += ": ";
  if (!r.name.empty()) text += r.name + ": ";
  return text + r.message;
}

DesignFileRead ReadDesignFile(std::string_view text, std::string_view source_name) {
  DesignFileRead read;
  if (text.size() > kMaxDesignFileBytes) {
    read.refusals.push_back({"", 0, 0,
                             "the file is longer than " + std::to_string(kMaxDesignFileBytes) +
                                 " bytes; a design file is a page of names"});
    return read;
  }
  toml::parse_result parsed = toml::parse(text, source_name);
  if (!parsed) {
    const toml::parse_error& e = parsed.error();
    read.refusals.push_back({"", Line(e.source()), Column(e.source()),
                             "not TOML: " + std::string(e.description())});
    return read;
  }
  GivenValues given;
  Reader(given, read.refusals).Root(parsed.table());
  if (!given.units_known) {
    if (given.Find("units") == nullptr && std::none_of(read.refusals.begin(), read.refusals.end(),
                                                      [](const DesignRefusal& r) { return r.name == "units"; }))
      read.refusals.push_back({"units", 1, 0, "missing: give units = \"us\" or \"si\", the units of every number"});
  }
  const GivenValue* method = given.Find("method");
  if (method == nullptr && std::none_of(read.refusals.begin(), read.refusals.end(),
                                        [](const DesignRefusal& r) { return r.name == "method"; }))
    read.refusals.push_back({"method", 1, 0,
                             "missing: give method = \"agma218\", \"agma2001\" or \"iso6336\", the method it is rated by"});
  if (!given.units_known) return read;

  DesignDescription d = BuildDescription(given, read.refusals);
  if (method != nullptr) {
    const std::vector<DesignRefusal>& own = d.RefusalsFor(d.method);
    read.refusals.insert(read.refusals.end(), own.begin(), own.end());
  }
  std::stable_sort(read.refusals.begin(), read.refusals.end(), [](const DesignRefusal& a, const DesignRefusal& b) {
    const auto key = [](const DesignRefusal& r) { return r.line == 0 ? INT32_MAX : r.line; };
    return key(a) < key(b);
  });
  if (read.refusals.empty()) read.description = std::move(d);
  return read;
}

}  // namespace mesher
