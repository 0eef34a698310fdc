#include "design/refusal_text.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "model/field_table.h"
#include "design/menu_choices.h"
#include "design/quantity_words.h"
#include "design/report_rows.h"

namespace mesher {

namespace {

std::string QuantityWords(const RatingQuantity* q, bool below_zero) {
  const char* title = q != nullptr ? QuantityTitle(*q, below_zero) : nullptr;
  return title != nullptr ? title : q != nullptr ? FieldTitle(q->name) : "A QUANTITY";
}

// "0 OR 1" for a range of two whole numbers, "1 TO 7" for a longer one.
std::string ChoicesText(const FieldInfo& field) {
  const AcceptedRange& range = FieldRowOf(field).range;
  const char* join = range.high - range.low == 1.0 ? " OR " : " TO ";
  return std::to_string(static_cast<int>(range.low)) + join + std::to_string(static_cast<int>(range.high));
}

// What is wrong, without the pointer and the full stop.
std::string Body(const Refusal& r) {
  const FieldInfo* field = r.field_count > 0 ? &r.Field(0) : nullptr;
  const std::string field_title = field != nullptr ? FieldTitle(field->name) : std::string();
  switch (r.kind) {
    case RefusalKind::kNone: return std::string();
    case RefusalKind::kPitchNotAboveZero: return "NORMAL DIAMETRAL PITCH IS NOT ABOVE 0";
    case RefusalKind::kNotAChoice: return field_title + " IS NOT " + (field ? ChoicesText(*field) : std::string());
    case RefusalKind::kNotFinite: return field_title + " IS NOT A FINITE NUMBER";
    case RefusalKind::kHelixBelowZero: return "HELIX ANGLE IS BELOW 0 DEGREES";
    case RefusalKind::kNoWholeToothNumbers: return "NO WHOLE TOOTH NUMBERS AT THIS PITCH";
    case RefusalKind::kPinionNoTeeth: return "PINION HAS 0 TEETH OR FEWER";
    case RefusalKind::kGearNoTeeth: return "GEAR HAS 0 TEETH OR FEWER";
    case RefusalKind::kSpeedNotAboveZero: return "PINION SPEED IS NOT ABOVE 0 RPM";
    case RefusalKind::kNoDynamicFactor: return "NO DYNAMIC FACTOR AT THIS QUALITY NUMBER";
    case RefusalKind::kDerivedGeometryNotFinite: return "DERIVED GEOMETRY HAS NO FINITE VALUE";
    case RefusalKind::kMeanDiameterInsideBase: return "PINION MEAN DIAMETER BELOW ITS BASE CIRCLE";
    case RefusalKind::kTooManyContactLines: return "TOO MANY CONTACT LINES ACROSS THE FACE";
    case RefusalKind::kContactInsideBase: return "PINION SINGLE CONTACT INSIDE BASE CIRCLE";
    case RefusalKind::kProfileContactBelowOne: return "PROFILE CONTACT RATIO BELOW 1";
    case RefusalKind::kMeanPointOffLine: return "MEAN POINT OF CONTACT OFF THE LINE OF ACTION";
    case RefusalKind::kQuantityNotFinite: return QuantityWords(r.Quantity(), false) + " HAS NO FINITE VALUE";
    case RefusalKind::kBrinellZero:
      if (r.field_count > 1) return "PINION AND GEAR BRINELL ARE 0: SET ON MATERIALS SCREEN";
      return std::string(field != nullptr && std::string_view(field->name) == "gear_brinell" ? "GEAR" : "PINION") +
             " BRINELL HARDNESS IS 0: SET IT ON MATERIALS SCREEN";
    case RefusalKind::kBelowZero: return QuantityWords(r.Quantity(), true) + " IS BELOW 0";
    case RefusalKind::kMethodInput:
    case RefusalKind::kMethodGeometry:
    case RefusalKind::kMethodNotCovered:
    case RefusalKind::kMethodNoConvergence: return r.detail != nullptr ? r.detail : "";
    case RefusalKind::kPinionRimBelowCurve: return "PINION RIM BELOW HALF ITS WHOLE DEPTH";
    case RefusalKind::kGearRimBelowCurve: return "GEAR RIM BELOW HALF ITS WHOLE DEPTH";
    case RefusalKind::kReliabilityOutsideTable: return "RELIABILITY IS OUTSIDE 0.5 TO 0.9999";
    case RefusalKind::kTemperatureFactorNeeded: return "ABOVE 250 F (120 C) A TEMPERATURE FACTOR MUST BE GIVEN";
    case RefusalKind::kPinionNoContactStressNumber: return "NO PINION SAC FOR ITS GRADE AND HARDNESS";
    case RefusalKind::kGearNoContactStressNumber: return "NO GEAR SAC FOR ITS GRADE AND HARDNESS";
    case RefusalKind::kPinionNoBendingStressNumber: return "NO PINION SAT FOR ITS GRADE AND HARDNESS";
    case RefusalKind::kGearNoBendingStressNumber: return "NO GEAR SAT FOR ITS GRADE AND HARDNESS";
    case RefusalKind::kFaceBeyondLoadDistribution: return "FACE WIDTH IS ABOVE 40 IN (1020 MM)";
    case RefusalKind::kMethodValueNotFinite:
      return std::string(r.detail != nullptr ? r.detail : "A FACTOR") + " HAS NO FINITE VALUE";
    case RefusalKind::kMethodValueBelowZero:
      return std::string(r.detail != nullptr ? r.detail : "A FACTOR") + " IS BELOW 0";
  }
  return std::string();
}

// Whether the words point to where the fields are entered: all but a value or a quantity that is
// not a finite number, which names its own field or quantity.
bool HasPointer(const Refusal& r) {
  return r.kind != RefusalKind::kNone && r.kind != RefusalKind::kNotFinite &&
         r.kind != RefusalKind::kQuantityNotFinite && !IsMethodRefusal(r) &&
         r.kind != RefusalKind::kMethodValueNotFinite && r.kind != RefusalKind::kMethodValueBelowZero &&
         r.field_count > 0;
}

// The main menu choices that enter the refusal's fields, in ascending order, each once.
std::vector<int> ChoicesOf(const Refusal& r) {
  std::vector<int> choices;
  for (std::size_t k = 0; k < r.field_count; ++k) {
    const int choice = MenuChoiceOf(r.Field(k));
    if (choice != 0 && std::find(choices.begin(), choices.end(), choice) == choices.end()) choices.push_back(choice);
  }
  std::sort(choices.begin(), choices.end());
  return choices;
}

// "(MAIN MENU CHOICE 5)", "(MAIN MENU CHOICE 4 OR 5)", "(MAIN MENU CHOICES 5 TO 8)".
std::string ScreenPointer(const std::vector<int>& choices) {
  if (choices.size() == 1) return "(MAIN MENU CHOICE " + std::to_string(choices[0]) + ")";
  if (choices.size() == 2)
    return "(MAIN MENU CHOICE " + std::to_string(choices[0]) + " OR " + std::to_string(choices[1]) + ")";
  return "(MAIN MENU CHOICES " + std::to_string(choices.front()) + " TO " + std::to_string(choices.back()) + ")";
}

// The same pointer as the record fields behind each choice it names: every choice from the
// first to the last of "CHOICES a TO b".
std::string FieldsPointer(const std::vector<int>& choices) {
  std::vector<int> named = choices;
  if (choices.size() > 2) {
    named.clear();
    for (int c = choices.front(); c <= choices.back(); ++c) named.push_back(c);
  }
  std::string fields;
  for (const int c : named) {
    std::string group;
    for (const char* name : FieldsOfMenuChoice(c)) group += (group.empty() ? "" : ", ") + std::string(name);
    if (group.empty()) continue;
    fields += (fields.empty() ? "" : "; or ") + group;
  }
  return "(" + fields + ")";
}

std::string Worded(const Refusal& r, bool with_fields) {
  if (r.kind == RefusalKind::kNone) return std::string();
  std::string text = r.kind == RefusalKind::kBrinellZero ? std::string() : std::string("CANNOT RATE: ");
  text += Body(r);
  if (HasPointer(r)) {
    const std::vector<int> choices = ChoicesOf(r);
    if (!choices.empty()) text += " " + (with_fields ? FieldsPointer(choices) : ScreenPointer(choices));
  }
  // A method's own inputs are named as the design file names them.
  if (with_fields && IsMethodRefusal(r) && r.inputs != nullptr && *r.inputs != '\0')
    text += " (" + std::string(r.inputs) + ")";
  return text + ".";
}

}  // namespace

bool IsMethodRefusal(const Refusal& r) {
  return r.kind == RefusalKind::kMethodInput || r.kind == RefusalKind::kMethodGeometry ||
         r.kind == RefusalKind::kMethodNotCovered || r.kind == RefusalKind::kMethodNoConvergence;
}

std::string FieldTitle(const char* name) {
  std::string title;
  for (const char* p = name; *p != '\0'; ++p)
    title += (*p == '_') ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return title;
}

std::string RefusalText(const Refusal& refusal) { return Worded(refusal, false); }

std::string RefusalTextWithFields(const Refusal& refusal) { return Worded(refusal, true); }

std::vector<std::string> RefusalRows(const RatingResult& r) {
  std::vector<std::string> rows;
  if (r.status == RatingStatus::kBrinellZero) rows.emplace_back("OOPS! THERE'S A PROBLEM SOMEWHERE.");
  rows.push_back(RefusalText(r.refusal));
  return rows;
}

std::string ProblemText(const RatingResult& r, const std::string& note) {
  const std::string problem = r.status != RatingStatus::kRated ? RefusalTextWithFields(r.refusal) : JNoteWithFields(r);
  if (note.empty()) return problem;
  return problem.empty() ? note : problem + "; " + note;
}

}  // namespace mesher
