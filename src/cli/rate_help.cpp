#include "cli/rate_help.h"

#include <cctype>
#include <cstring>

#include "cli/rate_options.h"
#include "model/field_table.h"
#include "model/record.h"

namespace mesher {

namespace {

constexpr const char* kUsageHead =
    "Usage: mesher-rate [OPTION]... FILE...       (a FILE of - is standard input)\n"
    "       mesher-rate --defaults [OPTION]... [FILE]...\n"
    "Rates gear-set description files by AGMA 218.01-1982 as MESHER does after\n"
    "loading them.\n"
    "\n";

constexpr const char* kUsageTail =
    "\n"
    "Exit status: 0 rated (and, with --power, every set carries the load), 1 a file\n"
    "could not be read or an output not written, 2 a usage error, 3 a set does not\n"
    "carry the load of --power.\n"
    "\n"
    "Record fields, their units and the values their entry screens accept:\n";

// The help text starts in this column; a longer name and argument leave one blank before it.
constexpr std::size_t kHelpColumn = 21;

// One option's lines: its name and argument, then its help lines in the help column.
void AppendOptionHelp(std::string& out, const OptionEntry& o) {
  std::string left = std::string("  ") + o.name;
  if (o.argument) left += std::string(" ") + o.argument;
  left.append(left.size() + 1 < kHelpColumn ? kHelpColumn - left.size() : 1, ' ');
  const char* line = o.help;
  for (bool first = true; *line; first = false) {
    const char* end = std::strchr(line, '\n');
    const std::size_t length = end ? static_cast<std::size_t>(end - line) : std::strlen(line);
    out += first ? left : std::string(kHelpColumn, ' ');
    out.append(line, length);
    out += '\n';
    line += length + (end ? 1 : 0);
  }
}

// The fields' columns in --help: name, unit, then the accepted values.
constexpr std::size_t kUnitColumn = 32;
constexpr std::size_t kRangeColumn = 43;

// What a field accepts, without a gear set: its range, and whether only whole numbers.
std::string AcceptedText(const FieldRow& row) { return RangeText(row) + (row.whole ? ", whole numbers" : ""); }

// A line per field: its name, unit and accepted values; then the notes of a rated set.
void AppendFields(std::string& out) {
  for (const FieldRow& row : kFieldTable) {
    std::string line = std::string("  ") + row.name;
    line.append(kUnitColumn - line.size(), ' ');
    line += row.unit;
    line.append(kRangeColumn - line.size(), ' ');
    out += line + AcceptedText(row) + "\n";
  }
  out += "A rated set whose pinion may be undercut (Pn d at or below 17.5), whose face is\n"
         "out of proportion, or that is noted otherwise is noted on standard error (see\n"
         "--notes).\n";
}

std::string RoffName(const char* name) {
  std::string text;
  for (const char* c = name; *c; ++c) {
    if (*c == '-') text += '\\';
    text += *c;
  }
  return text;
}

}  // namespace

std::string RateUsageText() {
  std::string out = kUsageHead;
  std::string plain;  // the options without a help text, listed together on one line
  for (const OptionEntry& o : RateOptionTable()) {
    if (o.help) {
      AppendOptionHelp(out, o);
      continue;
    }
    plain += (plain.empty() ? "  " : ", ") + std::string(o.name);
  }
  if (!plain.empty()) out += plain + "\n";
  out += kUsageTail;
  AppendFields(out);
  return out;
}

std::string ManualFieldsSection() {
  std::string out;
  for (const FieldRow& row : kFieldTable) {
    std::string meaning = row.meaning;
    meaning[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(meaning[0])));
    out += ".TP\n.B " + RoffName(row.name) + "\n";
    out += std::string(*row.unit ? std::string("In ") + row.unit + "; " : "") + AcceptedText(row) + ".\n";
    out += meaning + ".\n";
  }
  return out;
}

std::string ManualOptionsSection() {
  std::string out;
  for (const OptionEntry& o : RateOptionTable()) {
    out += ".TP\n";
    out += o.argument ? ".BI " + RoffName(o.name) + " " + o.man_argument : ".B " + RoffName(o.name);
    out += "\n";
    out += o.manual;
    out += "\n";
  }
  return out;
}

}  // namespace mesher
