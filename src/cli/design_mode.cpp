#include "cli/design_mode.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "cli/output_paths.h"
#include "cli/rate_cli.h"
#include "cli/sweep_output.h"
#include "cli/utf8_json.h"
#include "design/design_rating.h"
#include "model/file_save.h"
#include "model/numtext.h"
#include "output/report_html.h"
#include "output/report_iso.h"
#include "study/design_study.h"
#include "study/quoted_name.h"

namespace mesher {

namespace {

// The options that rate the record alone, which a file rated by ISO 6336 does not take: its
// inputs are the file's, in its own names and units.
std::vector<const char*> RecordOnlyOptions(const RateOptions& o) {
  std::vector<const char*> given;
  if (!o.settings.empty()) given.push_back("--set");
  if (!o.sweeps.empty()) given.push_back("--vary");
  if (o.solve) given.push_back("--solve");
  if (!o.duty_file.empty() || o.duty) given.push_back("--duty");
  if (o.power_given) given.push_back("--power");
  if (o.service_factor_given) given.push_back("--service-factor");
  if (o.factors.Any()) given.push_back("the AGMA 218.01 factor options");
  if (o.detail) given.push_back("--detail");
  if (o.notes) given.push_back("--notes");
  if (o.with_inputs) given.push_back("--with-inputs");
  if (o.shard_count > 0) given.push_back("--shard");
  if (!o.plot.empty()) given.push_back("--plot");
  if (!o.tooth.empty()) given.push_back("--tooth");
  return given;
}

// A csv cell of text: as it is, or quoted with its quotes doubled.
void AppendCsvCell(std::string& out, const std::string& text) {
  if (text.find_first_of(",\"\n\r") == std::string::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  out += '"';
}

std::string NumberText(const DesignCell& c) { return c.has_value ? ShortestText(static_cast<float>(c.number)) : ""; }

// The row of a rating by ISO 6336 in the format asked for; the text format one cell a line.
std::string IsoRowText(const RateOptions& options, const std::string& file, const std::vector<DesignCell>& cells) {
  std::string s;
  switch (options.format) {
    case OutputFormat::kCsv: {
      s += "file";
      for (const DesignCell& c : cells) s += "," + c.name;
      s += "\n";
      AppendCsvCell(s, file);
      for (const DesignCell& c : cells) {
        s += ",";
        if (c.kind == CellKind::kText) AppendCsvCell(s, c.text);
        else if (c.kind == CellKind::kFlag) s += c.flag ? "true" : "false";
        else s += NumberText(c);
      }
      return s + "\n";
    }
    case OutputFormat::kJson: {
      s += "[\n  {\"file\": ";
      AppendJsonString(s, file);
      for (const DesignCell& c : cells) {
        s += ", \"" + c.name + "\": ";
        if (c.kind == CellKind::kText) {
          if (c.text.empty()) s += "null";
          else AppendJsonString(s, c.text);
        } else if (c.kind == CellKind::kFlag) {
          s += c.flag ? "true" : "false";
        } else {
          s += c.has_value ? NumberText(c) : "null";
        }
      }
      return s + "}\n]\n";
    }
    case OutputFormat::kText:
      break;
  }
  s += QuotedName(file) + ": ISO 6336-1/-2/-3/-5:2019 method B (stresses in MPa, powers in kW, torque in N m)\n";
  for (const DesignCell& c : cells) {
    // A cell without a value (every number of a refused rating) is left out, as an empty text is.
    const std::string value = c.kind == CellKind::kText ? c.text
                              : c.kind == CellKind::kFlag ? (c.flag ? "yes" : "no")
                                                          : NumberText(c);
    if (value.empty()) continue;
    std::string name = c.name;
    name.resize(std::max<std::size_t>(name.size() + 1, 26), ' ');
    s += name + value + "\n";
  }
  return s;
}

// A file rated by ISO 6336: its row, and its report under --report.
int RateIso(const std::vector<std::string>& args, const RateOptions& options, const std::string& file,
            const DesignFileLoad& load, std::FILE* out, std::FILE* err) {
  const DesignDescription& d = *load.description;
  const std::vector<const char*> unfit = RecordOnlyOptions(options);
  if (!unfit.empty()) {
    for (const char* option : unfit)
      std::fprintf(err,
                   "mesher-rate: %s: %s: not taken by a design file rated by iso6336, which rates the file's own "
                   "inputs; give them in the file\n",
                   QuotedName(file).c_str(), option);
    return 2;
  }
  // The report's path, as for any run: apart from the output, and writable.
  std::string error;
  const bool apart = OutputsApart(options, out, error);
  if (!apart || !OutputsWritable(options, error)) {
    std::fprintf(err, "mesher-rate: %s\n", error.c_str());
    return apart ? 1 : 2;
  }
  // What the method needs that the file lacks (a file of another method): refused as the file's
  // own refusals are. The method's refusal of what the file gives is the row's problem.
  if (!d.RefusalsFor(MethodId::kIso6336).empty()) {
    for (const DesignRefusal& r : d.RefusalsFor(MethodId::kIso6336))
      std::fprintf(err, "mesher-rate: %s\n", DesignRefusalText(r, file).c_str());
    return 2;
  }
  DesignRater rater;
  const DesignRating rating = rater.Rate(d, MethodId::kIso6336);
  const std::vector<DesignCell> cells = IsoRowCells(rating, rater.iso6336(), d);
  int status = 0;
  if (!WriteOutput(out, IsoRowText(options, file, cells)) || std::fflush(out) != 0) {
    std::fprintf(err, "mesher-rate: error writing the output: %s\n", std::strerror(errno != 0 ? errno : EIO));
    return 1;
  }
  const bool carries = std::find_if(cells.begin(), cells.end(), [](const DesignCell& c) {
                         return c.name == "carries";
                       })->flag;
  if (!carries) status = 3;
  if (!options.report.empty()) {
    ReportInput in;
    in.title = options.title_given ? options.title : file;
    in.program = ProgramText();
    in.date = ReportDate(std::getenv("SOURCE_DATE_EPOCH"), std::time(nullptr));
    in.command_line = CommandLineText("mesher-rate", args);
    in.set_name = file;
    in.caption = IsoCaption(d);
    in.si = true;
    in.method_name = kIsoMethodText;
    in.method_html = IsoReportSection(d, rating, rater.iso6336(), cells, load.text);
    const SaveResult saved = SaveFile(options.report, ReportHtml(in));
    if (!saved.ok()) {
      std::fprintf(err, "mesher-rate: %s: cannot write the report: %s\n", QuotedName(options.report).c_str(),
                   (saved.reason.empty() ? std::strerror(saved.error) : saved.reason).c_str());
      status = 1;
    }
  }
  return status;
}

}  // namespace

bool NamesDesignFile(const RateOptions& options) {
  return std::any_of(options.files.begin(), options.files.end(), IsDesignFileName);
}

int RunDesignFile(const std::vector<std::string>& args, const RateOptions& options, std::FILE* out, std::FILE* err,
                  bool show_progress) {
  if (options.files.size() != 1 || options.defaults) {
    std::fprintf(err, "mesher-rate: a design file is rated alone: give it as the only gear set (no other file, "
                      "no --defaults)\n");
    return 2;
  }
  const std::string& file = options.files.front();
  const DesignFileLoad load = LoadDesignFile(file);
  if (!load.description) {
    for (const std::string& line : load.refusals) std::fprintf(err, "mesher-rate: %s\n", line.c_str());
    return load.unreadable ? 1 : 2;
  }
  for (const std::string& line : load.notes) std::fprintf(err, "mesher-rate: note: %s\n", line.c_str());
  const DesignDescription& d = *load.description;
  const MethodId method = DesignMethodOf(options, d);
  if (method == MethodId::kIso6336) return RateIso(args, options, file, load, out, err);
  // A file of AGMA 2001 rated by its own method: the options taken again under --method agma2001,
  // so that they are checked as for any record rated by it.
  RateOptions rated = options;
  if (method == MethodId::kAgma2001 && !options.method_given) {
    std::vector<std::string> with_method{"--method", "agma2001"};
    with_method.insert(with_method.end(), args.begin(), args.end());
    rated = RateOptions{};
    if (std::string error; !ParseRateOptions(with_method, rated, error)) {
      std::fprintf(err, "mesher-rate: %s: %s\n", QuotedName(file).c_str(), error.c_str());
      return 2;
    }
  }
  // AGMA 218.01 and AGMA 2001: the record the file builds, rated as a gear-set file with the
  // file's factors, load and AGMA 2001 inputs beside the options.
  if (!d.RefusalsFor(method).empty()) {
    for (const DesignRefusal& r : d.RefusalsFor(method))
      std::fprintf(err, "mesher-rate: %s\n", DesignRefusalText(r, file).c_str());
    return 2;
  }
  if (const std::string fault = AddDesignLoad(d, rated); !fault.empty()) {
    std::fprintf(err, "mesher-rate: %s: %s\n", QuotedName(file).c_str(), fault.c_str());
    return 2;
  }
  // The file's factors, under AGMA 2001, as that method takes the options that give them.
  if (method == MethodId::kAgma2001)
    if (const StudyFault fault = MethodFault(rated)) {
      std::fprintf(err, "mesher-rate: %s: %s\n", QuotedName(file).c_str(), FaultMessage(fault).c_str());
      return 2;
    }
  return RunRecordRating(args, rated, out, err, show_progress, &d.record);
}

}  // namespace mesher
