#include "design/design_notes.h"

#include <cmath>

#include "design/units.h"
#include "model/field_table.h"
#include "model/numtext.h"

namespace mesher {

namespace {

// The face width over the pinion's pitch diameter that the diameters screen takes without its
// note, both ends inclusive, in single precision as the screen tests it. (The screen tests the
// gear's ratio too; below 0.1 it is the ratio of an ordinary set of a large gear ratio, a fifth of
// the sets of 12 to 60 pinion teeth, ratios to 8 and faces of a quarter to 1.25 pinion diameters:
// too common to be a note.)
constexpr float kLeastFaceRatio = 0.1f;
constexpr float kGreatestFaceRatio = 1.5f;

// The oil temperatures of AGMA 2001's temperature factor, deg F: KT = 1 up to 250 F, and
// special care below freezing, where the steels' impact strength falls.
constexpr double kColdestOil = 32.0;
constexpr double kHottestOil = 250.0;

// A number of a note: four significant digits.
std::string Figure(double v) { return SignificantText(v, 4); }

bool Rated(const RatingResult& r) { return r.status == RatingStatus::kRated; }

bool Helical(const RatingResult& r) { return r.pitting.face_contact_ratio != 0.0f; }

float PinionFaceRatio(const GearSetDescription& g, const RatingResult& r) { return g.face_width / r.pinion_diameter; }
bool OutOfProportion(float ratio) { return !(ratio >= kLeastFaceRatio && ratio <= kGreatestFaceRatio); }

// Whether a member's factors follow its curve past the curves' end.
bool PastCurves(const FactorOptions& o, float hardness_kind, float cycles) {
  const bool from_curve = !(o.life_factor_pitting && o.life_factor_bending);
  return o.LifeGiven() && from_curve && LifeLinesOf(hardness_kind, o.nitrided) != LifeLines::kNone &&
         static_cast<double>(cycles) > kLifeCurveEndCycles;
}

// A length of the set in the units asked for, with its unit.
std::string Length(float inches, bool si) {
  return si ? Figure(SiFromUs(Unit::kInch, static_cast<double>(inches))) + " mm" : Figure(static_cast<double>(inches)) + " in";
}

std::string TemperatureText(double fahrenheit, bool si) {
  return si ? Figure(SiFromUs(Unit::kFahrenheit, fahrenheit)) + " deg C" : Figure(fahrenheit) + " deg F";
}

}  // namespace

bool JustBelowLoadSharing(const RatingResult& r) {
  const float mF = r.pitting.face_contact_ratio;
  return Rated(r) && Helical(r) && mF <= 1.0f && mF >= 1.0f - kLoadSharingMargin;
}

DesignNoteBits DesignNotesOf(const GearSetDescription& g, const RatingResult& r, const FactorOptions& o,
                             const AppliedFactors& f) {
  DesignNoteBits bits = 0;
  if (o.temperature && !o.temperature_factor && !(*o.temperature >= kColdestOil && *o.temperature <= kHottestOil))
    bits |= Bit(DesignNote::kTemperatureOutsideRule);
  if (!Rated(r)) return bits;
  if (PinionMayBeUndercut(r.pinion_diameter, g.normal_diametral_pitch)) bits |= Bit(DesignNote::kUndercut);
  if (OutOfProportion(PinionFaceRatio(g, r))) bits |= Bit(DesignNote::kFaceProportion);
  if (Helical(r) && r.pitting.face_contact_ratio <= 1.0f) bits |= Bit(DesignNote::kNoLoadSharing);
  if (PastCurves(o, g.pinion_hardness_kind, f.pinion_cycles) || PastCurves(o, g.gear_hardness_kind, f.gear_cycles))
    bits |= Bit(DesignNote::kCyclesPastCurves);
  return bits;
}

std::string DesignNoteText(DesignNote note, const GearSetDescription& g, const RatingResult& r, const FactorOptions& o,
                           const AppliedFactors& f, bool si) {
  switch (note) {
    case DesignNote::kUndercut: {
      const float product = g.normal_diametral_pitch * r.pinion_diameter;
      return std::string("the pinion may be undercut: ") + (si ? "d / mn" : "Pn d") + " = " +
             Figure(static_cast<double>(product)) + " is not above 17.5 (" + ShortestText(r.geometry.pinion_teeth) +
             " teeth), so its J may not be accurate";
    }
    case DesignNote::kFaceProportion:
      return "the face width is " + Figure(static_cast<double>(PinionFaceRatio(g, r))) +
             " times the pinion's pitch diameter, outside 0.1 to 1.5: this may not meet normal design practice";
    case DesignNote::kNoLoadSharing:
      return "the face contact ratio mF = " + Figure(static_cast<double>(r.pitting.face_contact_ratio)) +
             " is not above 1: the helical set is rated without load sharing (mN = 1); a face wider than the axial "
             "pitch, " + Length(r.geometry.axial_pitch, si) + ", shares the load between teeth";
    case DesignNote::kJustBelowLoadSharing:
      return "the face contact ratio mF = " + Figure(static_cast<double>(r.pitting.face_contact_ratio)) +
             " lies just below 1: the set is rated without load sharing (mN = 1), and a face a little wider, past "
             "the axial pitch of " + Length(r.geometry.axial_pitch, si) +
             ", shares the load between teeth, where I, J and the ratings jump";
    case DesignNote::kCyclesPastCurves: {
      const bool pinion = PastCurves(o, g.pinion_hardness_kind, f.pinion_cycles);
      const bool gear = PastCurves(o, g.gear_hardness_kind, f.gear_cycles);
      std::string who;
      if (pinion) who = "the pinion's " + Figure(static_cast<double>(f.pinion_cycles));
      if (gear) who += std::string(pinion ? " and " : "") + "the gear's " + Figure(static_cast<double>(f.gear_cycles));
      return who + " load cycles lie beyond 1e+10, where AGMA 2001's stress cycle curves end: " +
             (pinion && gear ? "their" : "its") + " life factors are the curves' last lines extended";
    }
    case DesignNote::kTemperatureOutsideRule:
      return "the oil temperature " + TemperatureText(*o.temperature, si) + " lies outside " +
             TemperatureText(kColdestOil, si) + " to " + TemperatureText(kHottestOil, si) +
             " (AGMA 2001 takes KT = 1 up to " + TemperatureText(kHottestOil, si) +
             " and asks for special care below freezing): KT = " +
             Figure(static_cast<double>(f.KT)) + " is the rule of AGMA 218.01's time extended";
  }
  return "";
}

std::vector<std::string> DesignNoteTexts(DesignNoteBits bits, const GearSetDescription& g, const RatingResult& r,
                                         const FactorOptions& o, const AppliedFactors& f, bool si) {
  std::vector<std::string> texts;
  for (int k = 0; k < kDesignNoteCount; ++k)
    if ((bits & (1u << k)) != 0) texts.push_back(DesignNoteText(static_cast<DesignNote>(k), g, r, o, f, si));
  return texts;
}

void DesignNoteTally::Merge(const DesignNoteTally& other) {
  points_ += other.points_;
  for (int k = 0; k < kDesignNoteCount; ++k) {
    if (other.count_[k] == 0) continue;
    if (count_[k] == 0 || other.first_[k] < first_[k]) {
      first_[k] = other.first_[k];
      text_[k] = other.text_[k];
    }
    count_[k] += other.count_[k];
  }
}

std::vector<std::string> DesignNoteTally::Lines() const {
  std::vector<std::string> lines;
  for (int k = 0; k < kDesignNoteCount; ++k) {
    if (count_[k] == 0) continue;
    std::string line = text_[k];
    if (points_ > 1)
      line += " (at " + std::to_string(count_[k]) + " of " + std::to_string(points_) + " points; the first is shown)";
    lines.push_back(line);
  }
  return lines;
}

}  // namespace mesher
