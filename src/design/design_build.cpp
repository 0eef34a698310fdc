// The description of a design file from the values it gives: the record of 218.01 and 2001,
// 218.01's design factors and load, the inputs of AGMA 2001 and of ISO 6336, and per method what
// it would refuse. Each shared name is mapped once, here.
#include <algorithm>
#include <cmath>
#include <limits>

#include "design/design_materials.h"
#include "design/design_reading.h"
#include "design/hardness_conversion.h"
#include "design/inputs.h"
#include "design/units.h"
#include "model/field_table.h"
#include "model/hardness_path.h"
#include "model/numtext.h"
#include "model/tables.h"
#include "rating/geometry.h"
#include "rating/iso6336/materials.h"

namespace mesher {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kMissing = std::numeric_limits<float>::quiet_NaN();
// 1 lb/in3 in kg/m3 (1 lb = 0.45359237 kg exactly), and the engine's kg/mm3 per kg/m3.
constexpr double kKilogramsPerCubicMetrePerPoundPerCubicInch = 0.45359237 / (0.0254 * 0.0254 * 0.0254);
constexpr double kKilogramsPerCubicMillimetrePerKilogramPerCubicMetre = 1e-9;
// 218.01's relation of power and torque: Wt = 126000 P / (n d) and T = Wt d / 2, so P = T n / 63000.
constexpr double kAgma218TorqueSpeedPerHorsepower = 63000.0;
// The AGMA methods take a center distance given with the set when it is the standard one to
// this part of it: the record's sets run at the standard center distance.
constexpr double kCenterDistanceTolerance = 1e-4;

constexpr unsigned char kAgma = kReadBy218 | kReadBy2001;

struct Member {
  const char* name;  // "pinion", "gear"
  bool pinion;
};
constexpr Member kMembers[] = {{"pinion", true}, {"gear", false}};

std::string Of(const Member& m, std::string_view key) { return std::string(m.name) + "." + std::string(key); }

// The units.h unit that converts a design unit between the systems (kNone: the same number).
Unit ConversionUnit(DesignUnit unit) {
  switch (unit) {
    case DesignUnit::kLength: return Unit::kInch;
    case DesignUnit::kStress: return Unit::kPsi;
    case DesignUnit::kPower: return Unit::kHorsepower;
    case DesignUnit::kTorque: return Unit::kPoundInch;
    case DesignUnit::kMicro: return Unit::kMicroinch;
    case DesignUnit::kTemperature: return Unit::kFahrenheit;
    case DesignUnit::kRootStress: return Unit::kRootPsi;
    case DesignUnit::kDiametralPitch:
    case DesignUnit::kModule: return Unit::kDiametralPitch;
    default: break;
  }
  return Unit::kNone;
}

float Single(std::optional<double> v) { return v ? ToSingle(*v) : kMissing; }
std::optional<float> OptionalSingle(std::optional<double> v) {
  return v ? std::optional<float>(ToSingle(*v)) : std::nullopt;
}

class Builder {
 public:
  Builder(const GivenValues& given, std::vector<DesignRefusal>& refusals)
      : v_(given), si_(given.units == DesignUnits::kSi), refusals_(refusals) {}

  DesignDescription Build() {
    d_.units = v_.units;
    if (const GivenValue* m = v_.Find("method"); m != nullptr && m->is_word)
      d_.method = *DesignMethodFromName(m->word);
    for (const GivenValue& g : v_.values) d_.given.push_back({g.name, g.line, g.column});
    // In the file's order: the TOML reader hands a table's keys over sorted by name.
    std::stable_sort(d_.given.begin(), d_.given.end(), [](const DesignGiven& a, const DesignGiven& b) {
      return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    SetDefaults(d_.record);
    d_.agma2001.units = si_ ? agma2001::Units::kMetric : agma2001::Units::kUS;
    Pair();
    for (const Member& m : kMembers) Materials(m);
    for (const Member& m : kMembers) Teeth(m);
    Diameters();
    for (const Member& m : kMembers) Tooth(m);
    Rack();
    for (const Member& m : kMembers) Hardness(m);
    for (const Member& m : kMembers) StressNumbers(m);
    SurfaceFinish();
    for (const Member& m : kMembers) Iso(m);
    for (const Member& m : kMembers) Agma2001(m);
    Load();
    Factors();
    Editions();
    StandardCenterDistance();
    RecordRanges();
    d_.record_sources = sources_;
    for (auto& list : d_.method_refusals)
      std::stable_sort(list.begin(), list.end(), [](const DesignRefusal& a, const DesignRefusal& b) {
        const auto key = [](const DesignRefusal& r) { return r.line == 0 ? std::numeric_limits<int>::max() : r.line; };
        return key(a) < key(b);
      });
    return std::move(d_);
  }

 private:
  using G = GearSetDescription;

  // ---- Values as given, in US and SI terms ----

  const GivenValue* Find(std::string_view name) const { return v_.Find(name); }
  std::optional<double> Raw(std::string_view name) const {
    const GivenValue* g = Find(name);
    if (g == nullptr || g->is_word) return std::nullopt;
    return g->number;
  }
  // In the record's US unit, in double precision from the number as given.
  std::optional<double> Us(std::string_view name) const {
    const GivenValue* g = Find(name);
    if (g == nullptr || g->is_word) return std::nullopt;
    if (g->row->unit == DesignUnit::kModule) return UsFromSi(Unit::kDiametralPitch, g->number);
    if (!si_) return g->number;
    if (g->row->unit == DesignUnit::kDensity) return g->number / kKilogramsPerCubicMetrePerPoundPerCubicInch;
    return UsFromSi(ConversionUnit(g->row->unit), g->number);
  }
  // In SI (the normal module for the pitch), in double precision from the number as given.
  std::optional<double> Si(std::string_view name) const {
    const GivenValue* g = Find(name);
    if (g == nullptr || g->is_word) return std::nullopt;
    if (g->row->unit == DesignUnit::kDiametralPitch) return SiFromUs(Unit::kDiametralPitch, g->number);
    if (si_) return g->number;
    if (g->row->unit == DesignUnit::kDensity) return g->number * kKilogramsPerCubicMetrePerPoundPerCubicInch;
    return SiFromUs(ConversionUnit(g->row->unit), g->number);
  }
  // In the file's own units (AGMA 2001 rates in them).
  std::optional<float> FileSingle(std::string_view name) const { return OptionalSingle(Raw(name)); }
  bool Given(std::string_view name) const { return Find(name) != nullptr; }
  std::string Word(std::string_view name) const {
    const GivenValue* g = Find(name);
    return g != nullptr && g->is_word ? g->word : std::string();
  }
  // The number as written with its unit: "500 mm".
  std::string AsWritten(const GivenValue& g) const {
    if (g.is_word) return "\"" + g.word + "\"";
    const char* unit = si_ ? SiUnitText(g.row->unit) : UsUnitText(g.row->unit);
    return NumberText(g.number) + (unit != nullptr && *unit != '\0' ? std::string(" ") + unit : std::string());
  }

  // ---- Refusals ----

  int LineFor(std::string_view name) const {
    if (const GivenValue* g = Find(name)) return g->line;
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos)
      if (const int line = v_.TableLine(name.substr(0, dot)); line != 0) return line;
    if (const GivenValue* m = Find("method")) return m->line;
    return 0;
  }
  // A refusal of the file whatever its method.
  void Refuse(std::string_view name, std::string message) {
    const GivenValue* g = Find(name);
    refusals_.push_back({std::string(name), LineFor(name), g ? g->column : 0, std::move(message)});
  }
  // Two names that give one thing.
  void RefuseBoth(std::string_view first, std::string_view second, std::string_view what) {
    Refuse(second, "and " + std::string(first) + " both give " + std::string(what) + ": give one");
  }
  bool OneOf(std::string_view first, std::string_view second, std::string_view what) {
    if (!Given(first) || !Given(second)) return true;
    RefuseBoth(first, second, what);
    return false;
  }
  // A refusal of each method of `methods`; "{m}" in the message stands for the method's name.
  void Need(unsigned char methods, std::string_view name, const std::string& message) {
    const GivenValue* g = Find(name);
    for (int m = 0; m < kDesignMethodCount; ++m) {
      if ((methods & MethodBit(static_cast<DesignMethod>(m))) == 0) continue;
      std::string text = message;
      for (std::size_t at = text.find("{m}"); at != std::string::npos; at = text.find("{m}"))
        text.replace(at, 3, DesignMethodName(static_cast<DesignMethod>(m)));
      d_.method_refusals[static_cast<std::size_t>(m)].push_back(
          {std::string(name), LineFor(name), g ? g->column : 0, std::move(text)});
    }
  }
  void Missing(unsigned char methods, std::string_view name, std::string_view what) {
    Need(methods, name, "missing: {m} needs " + std::string(what));
  }

  // ---- The record ----

  // Sets a record field and notes the name it came from.
  void SetRecord(float G::*field, float value, std::string_view source) {
    d_.record.*field = value;
    Source(field) = source;
  }
  std::string& Source(float G::*field) {
    for (std::size_t i = 0; i < kFields.size(); ++i)
      if (kFields[i].single == field) return sources_[i];
    return sources_[0];
  }
  std::string& Source(std::int16_t G::*field) {
    for (std::size_t i = 0; i < kFields.size(); ++i)
      if (kFields[i].integer == field) return sources_[i];
    return sources_[0];
  }
  // A record field from a name: given, or missing for the AGMA methods (not a number).
  void RecordFrom(float G::*field, std::string_view name, std::string_view what) {
    if (const std::optional<double> us = Us(name)) {
      SetRecord(field, ToSingle(*us), name);
    } else {
      d_.record.*field = kMissing;
      Missing(kAgma, name, what);
    }
  }
  static float G::*MemberField(const Member& m, float G::*pinion, float G::*gear) { return m.pinion ? pinion : gear; }

  // ---- [pair] ----

  void Pair() {
    G& g = d_.record;
    iso6336::PairInputs& p = d_.iso6336.pair;
    const char* pitch = si_ ? "pair.normal_module" : "pair.normal_diametral_pitch";
    const char* pitch_what = si_ ? "the normal module" : "the normal diametral pitch";
    RecordFrom(&G::normal_diametral_pitch, pitch, pitch_what);
    if (!Given(pitch)) Missing(kReadByIso, pitch, pitch_what);
    p.normal_module = Single(Si(pitch));
    RecordFrom(&G::normal_pressure_angle, "pair.normal_pressure_angle", "the normal pressure angle");
    if (!Given("pair.normal_pressure_angle")) Missing(kReadByIso, "pair.normal_pressure_angle", "the normal pressure angle");
    p.normal_pressure_angle = Single(Raw("pair.normal_pressure_angle"));
    RecordFrom(&G::helix_angle, "pair.helix_angle", "the helix angle (0 for spur gears)");
    if (!Given("pair.helix_angle")) Missing(kReadByIso, "pair.helix_angle", "the helix angle (0 for spur gears)");
    p.helix_angle = Single(Raw("pair.helix_angle"));
    p.center_distance = OptionalSingle(Si("pair.center_distance"));
    if (const auto grade = Raw("pair.accuracy_grade")) p.accuracy_grade = static_cast<int>(*grade);

    // The face width: the common one, else the smaller of the members' own (as ISO 6336 takes it).
    p.face_width = OptionalSingle(Si("pair.face_width"));
    if (Given("pair.face_width")) {
      SetRecord(&G::face_width, Single(Us("pair.face_width")), "pair.face_width");
    } else if (Given("pinion.face_width") && Given("gear.face_width")) {
      const double pinion = *Us("pinion.face_width");
      const double gear = *Us("gear.face_width");
      SetRecord(&G::face_width, ToSingle(std::min(pinion, gear)), pinion <= gear ? "pinion.face_width" : "gear.face_width");
    } else {
      g.face_width = kMissing;
      Missing(kReadByAll, "pair.face_width", "the face width (or the face width of both members)");
    }

    RecordFrom(&G::quality_number, "pair.quality_number", "the AGMA quality number Qv");
    Choice(&G::gearset_type, "pair.gearset_type", "the gearset type for Cma (open, commercial, precision or "
                                                  "extra-precision)");
    Choice(&G::pinion_mounting, "pair.pinion_mounting", "the pinion mounting for Cpm (1 or 2)");
    Flag(&G::crowned_flag, "pair.crowned");
    Flag(&G::lapped_flag, "pair.lapped");
    if (Given("pair.helical")) {
      SetRecord(&G::helical_flag, Single(Raw("pair.helical")), "pair.helical");
    } else {
      // Stored only; the helix angle decides, and so it says what the screens would store.
      SetRecord(&G::helical_flag, g.helix_angle > 0.0f ? 1.0f : 0.0f, "pair.helix_angle");
    }

    const std::string modification = Word("pair.helix_modification");
    using HM = iso6336::HelixModification;
    if (modification == "helix-correction") p.helix_modification = HM::kHelixCorrection;
    else if (modification == "helix-correction-and-crowning") p.helix_modification = HM::kHelixCorrectionAndCrowning;
    else if (modification == "crowning") p.helix_modification = HM::kCrowning;
    else if (modification == "end-relief") p.helix_modification = HM::kEndRelief;
    p.mesh_misalignment = OptionalSingle(Si("pair.mesh_misalignment"));
    p.deep_tooth_profile_modification = Raw("pair.deep_tooth_profile_modification").value_or(0.0) == 1.0;

    // The pinion shaft: all four of it, or none.
    constexpr const char* kShaft[] = {"pair.pinion_shaft.k_prime", "pair.pinion_shaft.span",
                                      "pair.pinion_shaft.offset", "pair.pinion_shaft.diameter"};
    const bool any = std::any_of(std::begin(kShaft), std::end(kShaft), [this](const char* n) { return Given(n); });
    if (any) {
      bool all = true;
      for (const char* n : kShaft) {
        if (Given(n)) continue;
        all = false;
        Missing(kReadByIso, n, "all four of the pinion shaft: k_prime, span, offset and diameter");
      }
      if (all)
        p.pinion_shaft = iso6336::PinionShaft{Single(Raw(kShaft[0])), Single(Si(kShaft[1])), Single(Si(kShaft[2])),
                                              Single(Si(kShaft[3]))};
    }
  }

  // A whole-number record field that may be given as a word (the gearset type).
  void Choice(std::int16_t G::*field, std::string_view name, std::string_view what) {
    const GivenValue* g = Find(name);
    if (g == nullptr) {
      d_.record.*field = 0;
      Missing(kAgma, name, what);
      return;
    }
    double value = g->number;
    if (g->is_word) {
      constexpr std::string_view kTypes[] = {"open", "commercial", "precision", "extra-precision"};
      value = static_cast<double>(std::find(std::begin(kTypes), std::end(kTypes), g->word) - std::begin(kTypes) + 1);
    }
    if (!(value >= -32768.0 && value <= 32767.0)) {
      Refuse(name, "= " + NumberText(value) + " is outside the whole numbers the record holds");
      return;
    }
    d_.record.*field = static_cast<std::int16_t>(value);
    Source(field) = name;
  }

  void Flag(float G::*field, std::string_view name) {
    if (Given(name)) SetRecord(field, Single(Raw(name)), name);
    else d_.record.*field = 0.0f;  // not crowned, not lapped
  }

  // ---- Materials ----

  struct MemberState {
    int row = 0;                                   // the record's material row, 0 when not known
    const MaterialWord* word = nullptr;            // the material's word, when given as one
    std::optional<iso6336::Material> iso;
    int teeth = 0;                                 // the tooth number given, 0 when none
    double shift = 0.0;                            // x as given, 0 when not
    std::optional<double> hv, hb, hrc;             // the hardness as given, by scale
  };
  MemberState& State(const Member& m) { return m.pinion ? pinion_ : gear_; }
  const MemberState& State(const Member& m) const { return m.pinion ? pinion_ : gear_; }

  void Materials(const Member& m) {
    MemberState& s = State(m);
    const std::string name = Of(m, "material");
    const GivenValue* g = Find(name);
    float G::*material = MemberField(m, &G::pinion_material, &G::gear_material);
    float G::*kind = MemberField(m, &G::pinion_hardness_kind, &G::gear_hardness_kind);
    if (g == nullptr) {
      Missing(kReadByAll, name, "the member's material");
      d_.record.*material = kMissing;
      d_.record.*kind = kMissing;
      return;
    }
    if (g->is_word) {
      s.word = FindMaterialWord(g->word);
      s.row = s.word->record_row;
      s.iso = s.word->iso;
    } else {
      s.row = g->number >= 1.0 && g->number <= kMaterialCount ? static_cast<int>(g->number) : 0;
      s.iso = IsoMaterialOfRow(s.row);
    }
    SetRecord(material, s.word ? static_cast<float>(s.row) : ToSingle(g->number), name);
    if (s.iso) (m.pinion ? d_.iso6336.pinion : d_.iso6336.gear).material = *s.iso;
    else
      Need(kReadByIso, name,
           "{m} needs the material by a name of ISO 6336-5 (" + WordsText(*FindDesignName(DesignTable::kMember,
                                                                                         "material")) +
               "); " + AsWritten(*g) + " names none of its groups");

    // The hardness kind: given, else the first the material takes (Brinell with Sac and Sat from it
    // for through-hardened steel).
    const std::string kind_name = Of(m, "hardness_kind");
    if (Given(kind_name)) {
      SetRecord(kind, Single(Raw(kind_name)), kind_name);
      const HardnessKinds kinds = HardnessKindsOf(s.row);
      if (s.row != 0 && !kinds.Holds(d_.record.*kind))
        Need(kAgma, kind_name,
             "{m}: hardness kind " + NumberText(*Raw(kind_name)) + " is not one of " + HardnessKindsText(s.row) +
                 " that material " + std::to_string(s.row) + " (" + ChoiceName("gear_material", s.row) + ") takes");
    } else if (s.row != 0) {
      SetRecord(kind, static_cast<float>(HardnessKindsOf(s.row).first), name);
    } else {
      d_.record.*kind = kMissing;
    }
  }

  // ---- Teeth and diameters ----

  void Teeth(const Member& m) {
    MemberState& s = State(m);
    const std::string teeth = Of(m, "teeth");
    const std::string diameter = Of(m, "diameter");
    if (!OneOf(teeth, diameter, "the member's size")) return;
    if (const auto z = Raw(teeth)) s.teeth = static_cast<int>(*z);
    if (!Given(teeth) && !Given(diameter)) {
      Missing(kReadByAll, teeth, "the member's number of teeth (or its pitch diameter)");
      d_.record.*MemberField(m, &G::pinion_diameter, &G::gear_diameter) = kMissing;
    }
    if (const auto x = Raw(Of(m, "profile_shift"))) s.shift = *x;
  }

  // The pitch diameters: from the tooth numbers at the set's pitch and helix angle, so that the
  // geometry's snap gives the numbers back; or as given, with ISO's tooth numbers from the snap.
  void Diameters() {
    G& g = d_.record;
    for (const Member& m : kMembers) {
      const MemberState& s = State(m);
      float G::*field = MemberField(m, &G::pinion_diameter, &G::gear_diameter);
      if (s.teeth > 0) SetRecord(field, DiameterForTeeth(g, static_cast<float>(s.teeth)), Of(m, "teeth"));
      else if (const auto us = Us(Of(m, "diameter"))) SetRecord(field, ToSingle(*us), Of(m, "diameter"));
    }
    GearSetDescription snapped = g;
    DerivedGeometry geometry;
    if (std::isfinite(g.pinion_diameter) && std::isfinite(g.gear_diameter) && std::isfinite(g.normal_diametral_pitch) &&
        std::isfinite(g.helix_angle))
      DeriveGeometry(snapped, geometry);
    snapped_pinion_diameter_ = snapped.pinion_diameter;
    snapped_gear_diameter_ = snapped.gear_diameter;
    for (const Member& m : kMembers) {
      MemberState& s = State(m);
      iso6336::MemberInputs& iso = m.pinion ? d_.iso6336.pinion : d_.iso6336.gear;
      if (s.teeth == 0 && Given(Of(m, "diameter"))) {
        const float z = m.pinion ? geometry.pinion_teeth : geometry.gear_teeth;
        if (std::isfinite(z) && z >= 1.0f && z <= 1e6f) s.teeth = static_cast<int>(z);
      }
      iso.teeth = s.teeth;
      if (s.teeth > 0 && s.teeth < 5)
        Need(kReadByIso, Of(m, "teeth"), "{m} rates external gears of at least 5 teeth");
    }
    if (pinion_.teeth > 0 && gear_.teeth > 0 && pinion_.teeth > gear_.teeth)
      Need(kReadByIso, "gear.teeth", "{m} takes the pinion as the member with fewer teeth");
  }

  // ---- The tooth: profile shift, tip diameter, and the members' own rack names ----

  void Tooth(const Member& m) {
    iso6336::MemberInputs& iso = m.pinion ? d_.iso6336.pinion : d_.iso6336.gear;
    const std::string shift = Of(m, "profile_shift");
    iso.profile_shift = OptionalSingle(Raw(shift));
    iso.generating_profile_shift = OptionalSingle(Raw(Of(m, "generating_profile_shift")));
    iso.face_width = OptionalSingle(Si(Of(m, "face_width")));
    iso.tip_diameter = OptionalSingle(Si(Of(m, "tip_diameter")));
    (m.pinion ? d_.agma2001.pinion : d_.agma2001.gear).profile_shift = ToSingle(State(m).shift);
    RecordFrom(MemberField(m, &G::pinion_backlash_factor, &G::gear_backlash_factor), Of(m, "backlash_factor"),
               "the backlash cut on the member, times 1/Pn (0 for none)");
    if (State(m).shift != 0.0)
      Need(kReadBy218, shift,
           "{m} rates teeth of the standard tooth thickness: a profile shift of " + NumberText(State(m).shift) +
               " is rated by agma2001 or iso6336");
  }

  // The record's addendum, dedendum, hob tip radius and protuberance factors of each member from
  // the basic rack (x Pn is x mn: the same number) and the member's profile shift: addendum
  // haP + x, dedendum hfP - x; or from the member's own names. ISO 6336's one rack from [rack],
  // or from the members' names where both agree.
  void Rack() {
    struct RackName {
      const char* rack;
      const char* member;
      float G::*pinion;
      float G::*gear;
      float iso6336::RackInputs::*iso;
      double shift_sign;  // the member's value is the rack's plus this times x
      const char* what;
    };
    const RackName kRackNames[] = {
        {"rack.addendum", "addendum_factor", &G::pinion_addendum_factor, &G::gear_addendum_factor,
         &iso6336::RackInputs::addendum, 1.0, "the addendum"},
        {"rack.dedendum", "dedendum_factor", &G::pinion_dedendum_factor, &G::gear_dedendum_factor,
         &iso6336::RackInputs::dedendum, -1.0, "the dedendum"},
        {"rack.root_radius", "hob_tip_radius_factor", &G::pinion_hob_tip_radius_factor,
         &G::gear_hob_tip_radius_factor, &iso6336::RackInputs::root_radius, 0.0, "the root radius (hob tip radius)"},
        {"rack.protuberance", "protuberance_factor", &G::pinion_protuberance_factor, &G::gear_protuberance_factor,
         &iso6336::RackInputs::protuberance, 0.0, "the protuberance"},
    };
    for (const RackName& r : kRackNames) {
      const bool protuberance = r.iso == &iso6336::RackInputs::protuberance;
      const std::optional<double> rack = Raw(r.rack);
      std::optional<float> member_rack[2];
      for (const Member& m : kMembers) {
        const std::string own = Of(m, r.member);
        float G::*field = m.pinion ? r.pinion : r.gear;
        const MemberState& s = State(m);
        if (!OneOf(r.rack, own, r.what + std::string(" of the ") + m.name)) continue;
        const std::string tip = Of(m, "tip_diameter");
        const bool addendum = r.shift_sign > 0.0;
        if (addendum && !OneOf(own, tip, std::string("the addendum of the ") + m.name)) continue;
        if (const auto given = Raw(own)) {
          SetRecord(field, ToSingle(*given), own);
          member_rack[m.pinion ? 0 : 1] = ToSingle(*given - r.shift_sign * s.shift);
        } else if (addendum && Given(tip)) {
          SetRecord(field, TipAddendum(m), tip);
        } else if (rack) {
          SetRecord(field, ToSingle(*rack + r.shift_sign * s.shift), r.rack);
        } else if (protuberance) {
          SetRecord(field, 0.0f, "");  // no protuberance
        } else {
          d_.record.*field = kMissing;
          Missing(kAgma, own, r.what + std::string(" (as ") + r.rack + " for both members, or " + own + ")");
        }
      }
      // ISO 6336's rack.
      if (rack) {
        d_.iso6336.rack.*r.iso = ToSingle(*rack);
      } else if (member_rack[0] && member_rack[1] && *member_rack[0] == *member_rack[1]) {
        d_.iso6336.rack.*r.iso = *member_rack[0];
      } else if (member_rack[0] && member_rack[1]) {
        Need(kReadByIso, Of(kMembers[1], r.member),
             "{m} cuts both members on one basic rack: the pinion's and the gear's " + std::string(r.member) +
                 " give different racks; give " + r.rack + " and the profile shifts");
      } else if (protuberance) {
        d_.iso6336.rack.*r.iso = 0.0f;
      } else {
        Missing(kReadByIso, r.rack, r.what + std::string(" of the basic rack, times the normal module"));
      }
    }
  }

  // A member's addendum factor from its tip diameter: (da - d) / (2 mn), d = z mn / cos beta.
  float TipAddendum(const Member& m) const {
    const double da = *Si(Of(m, "tip_diameter"));
    const double mn = Si(si_ ? "pair.normal_module" : "pair.normal_diametral_pitch").value_or(kNaN);
    const double beta = Raw("pair.helix_angle").value_or(kNaN) * std::acos(-1.0) / 180.0;
    const int z = m.pinion ? pinion_.teeth : gear_.teeth;
    const double d = z > 0 ? z * mn / std::cos(beta) : kNaN;
    return ToSingle((da - d) / (2.0 * mn));
  }

  // ---- Hardness ----

  // The surface hardness in each scale the methods read: the record's Brinell (kinds 0 and 1)
  // or Rockwell C (kind 2), and the scale of each ISO 6336-5 line that gives a stress number.
  void Hardness(const Member& m) {
    MemberState& s = State(m);
    const std::string hv = Of(m, "hardness_hv"), hb = Of(m, "hardness_hb"), brinell = Of(m, "brinell"),
                      hrc = Of(m, "rockwell");
    if (!OneOf(hb, brinell, "the Brinell hardness")) return;
    s.hv = Raw(hv);
    s.hb = Raw(hb) ? Raw(hb) : Raw(brinell);
    s.hrc = Raw(hrc);
    const std::string hb_name = Given(hb) ? hb : brinell;
    // Two scales name one hardness where the table carries one into the other.
    struct Scaled {
      std::optional<double> value;
      HardnessScale scale;
      std::string name;
    };
    const Scaled scales[] = {{s.hv, HardnessScale::kVickers, hv},
                             {s.hb, HardnessScale::kBrinell, hb_name},
                             {s.hrc, HardnessScale::kRockwellC, hrc}};
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = i + 1; j < 3; ++j) {
        if (!scales[i].value || !scales[j].value) continue;
        if (const auto converted = ConvertHardness(*scales[i].value, scales[i].scale, scales[j].scale)) {
          Refuse(scales[j].name, "and " + scales[i].name + " both give the surface hardness (ASTM E140 gives " +
                                     NumberText(*scales[i].value) + " " +
                                     std::string(HardnessScaleSymbol(scales[i].scale)) + " as " +
                                     NumberText(*converted) + " " + std::string(HardnessScaleSymbol(scales[j].scale)) +
                                     "): give one");
          return;
        }
      }

    // The record.
    const float kind = d_.record.*MemberField(m, &G::pinion_hardness_kind, &G::gear_hardness_kind);
    float G::*brinell_field = MemberField(m, &G::pinion_brinell, &G::gear_brinell);
    float G::*rockwell_field = MemberField(m, &G::pinion_rockwell, &G::gear_rockwell);
    if (s.hb) SetRecord(brinell_field, ToSingle(*s.hb), hb_name);
    if (s.hrc) SetRecord(rockwell_field, ToSingle(*s.hrc), hrc);
    else SetRecord(rockwell_field, 0.0f, "");  // no Rockwell value, as the record stores it
    if (kind == 0.0f || kind == 1.0f) {
      if (!s.hb) RecordBrinell(m, brinell_field, brinell);
    } else if (kind == 2.0f && !s.hrc) {
      RecordRockwell(m, rockwell_field);
    }
  }

  // A member's hardness in each scale it gives, and carried into another.
  struct GivenHardness {
    double value;
    HardnessScale scale;
    std::string name;
  };
  std::vector<GivenHardness> HardnessOf(const Member& m) const {
    const MemberState& s = State(m);
    std::vector<GivenHardness> given;
    if (s.hv) given.push_back({*s.hv, HardnessScale::kVickers, Of(m, "hardness_hv")});
    if (s.hb) given.push_back({*s.hb, HardnessScale::kBrinell, Of(m, Given(Of(m, "brinell")) ? "brinell" : "hardness_hb")});
    if (s.hrc) given.push_back({*s.hrc, HardnessScale::kRockwellC, Of(m, "rockwell")});
    return given;
  }
  // The hardness in `to` from the first other scale the member gives; `from` is that scale
  // (nullopt with no other scale), and the value is nothing where the table does not carry it.
  struct Carried {
    std::optional<GivenHardness> from;
    std::optional<double> value;
  };
  Carried Carry(const Member& m, HardnessScale to) const {
    for (const GivenHardness& h : HardnessOf(m))
      if (h.scale != to) return {h, ConvertHardness(h.value, h.scale, to)};
    return {};
  }
  // "ASTM E140 carries 238 to 653 HV into HB, not 200"
  static std::string NotCarried(const GivenHardness& from, HardnessScale to) {
    const HardnessSpan span = ConvertibleSpan(from.scale, to);
    const std::string symbol(HardnessScaleSymbol(from.scale));
    return "ASTM E140 carries " + NumberText(span.low) + " to " + NumberText(span.high) + " " + symbol + " into " +
           std::string(HardnessScaleSymbol(to)) + ", not " + NumberText(from.value);
  }

  // The record's hardness in `scale` carried from another scale the member gives; where the table
  // does not carry it, or the member gives none, a refusal of the AGMA methods.
  void RecordBrinell(const Member& m, float G::*field, const std::string& name) {
    const Carried c = Carry(m, HardnessScale::kBrinell);
    if (c.value) {
      SetRecord(field, ToSingle(*c.value), c.from->name);
      return;
    }
    d_.record.*field = kMissing;
    if (c.from)
      Need(kAgma, c.from->name,
           "{m} reads the hardness in HB; " + NotCarried(*c.from, HardnessScale::kBrinell) + ": give " + name +
               " as well");
    else
      Missing(kAgma, name, "the member's Brinell hardness (or hardness_hv where ASTM E140 converts it)");
  }

  // The record's Rockwell C value, which 218.01 shows only: carried where the table gives one the
  // screens take (46 to 60 HRC), else none, with a note.
  void RecordRockwell(const Member& m, float G::*field) {
    const Carried c = Carry(m, HardnessScale::kRockwellC);
    if (!c.from) return;
    const FieldRow& row = FieldRowOf(field);
    if (c.value && row.range.Contains(*c.value)) {
      SetRecord(field, ToSingle(*c.value), c.from->name);
      return;
    }
    d_.notes.push_back({c.from->name, LineFor(c.from->name), 0,
                        c.value ? "ASTM E140 gives " + NumberText(c.from->value) + " " +
                                      std::string(HardnessScaleSymbol(c.from->scale)) + " as " + NumberText(*c.value) +
                                      " HRC, outside the " + row.range.Text() +
                                      " the record holds: it keeps no Rockwell value, which 218.01 only shows"
                                : NotCarried(*c.from, HardnessScale::kRockwellC) +
                                      ": the record keeps no Rockwell value, which 218.01 only shows"});
  }

  // ---- Stress numbers of the record ----

  void StressNumbers(const Member& m) {
    const float kind = d_.record.*MemberField(m, &G::pinion_hardness_kind, &G::gear_hardness_kind);
    const std::string sac = Of(m, "sac"), sat = Of(m, "sat");
    float G::*sac_field = MemberField(m, &G::pinion_sac, &G::gear_sac);
    float G::*sat_field = MemberField(m, &G::pinion_sat, &G::gear_sat);
    if (Given(sac)) SetRecord(sac_field, Single(Us(sac)), sac);
    if (Given(sat)) SetRecord(sat_field, Single(Us(sat)), sat);
    if (kind == 0.0f) {
      // Through-hardened steel of computed stress numbers: Sac and Sat from the Brinell hardness
      // by the materials screen's rule, a given one kept.
      StressNumbersFromBrinell(d_.record, m.pinion ? SetMember::kPinion : SetMember::kGear, Given(sac), Given(sat));
      const std::string& from = Source(MemberField(m, &G::pinion_brinell, &G::gear_brinell));
      if (!Given(sac)) Source(sac_field) = from;
      if (!Given(sat)) Source(sat_field) = from;
      return;
    }
    // The 2001 tables give them by grade.
    const unsigned char methods = Given(Of(m, "grade")) ? kReadBy218 : kAgma;
    struct Number {
      const std::string& name;
      float G::*field;
      const char* what;
    };
    for (const Number& n : {Number{sac, sac_field, "the allowable contact stress number Sac"},
                            Number{sat, sat_field, "the allowable bending stress number Sat"}}) {
      if (Given(n.name)) continue;
      d_.record.*n.field = kMissing;
      Missing(methods, n.name,
              std::string(n.what) + "; only through-hardened steel of hardness kind 0 works it out, from its Brinell "
                                    "hardness");
    }
  }

  // The pinion's surface finish, read where a surface-hardened pinion runs with a through-hardened
  // gear; elsewhere the record's default when not given.
  void SurfaceFinish() {
    if (Given("pinion.surface_finish")) {
      SetRecord(&G::pinion_surface_finish, Single(Us("pinion.surface_finish")), "pinion.surface_finish");
      return;
    }
    if (std::isfinite(d_.record.pinion_hardness_kind) && std::isfinite(d_.record.gear_hardness_kind) &&
        SurfaceHardenedPinionWithThroughHardenedGear(d_.record)) {
      d_.record.pinion_surface_finish = kMissing;
      Missing(kAgma, "pinion.surface_finish",
              "the surface finish of a surface-hardened pinion running with a through-hardened gear, for CH");
    }
  }

  // ---- ISO 6336 of a member ----

  void Iso(const Member& m) {
    MemberState& s = State(m);
    iso6336::MemberInputs& iso = m.pinion ? d_.iso6336.pinion : d_.iso6336.gear;
    const std::string quality = Word(Of(m, "quality"));
    if (quality == "ML") iso.quality = iso6336::Quality::kML;
    else if (quality == "ME") iso.quality = iso6336::Quality::kME;
    else iso.quality = iso6336::Quality::kMQ;
    iso.core_hardness_hrc = OptionalSingle(Raw(Of(m, "core_hardness_hrc")));
    iso.sigma_h_lim = OptionalSingle(Si(Of(m, "sigma_h_lim")));
    iso.sigma_f_lim = OptionalSingle(Si(Of(m, "sigma_f_lim")));
    if (OneOf(Of(m, "roughness_ra"), Of(m, "roughness_rz"), "the flank roughness")) {
      iso.roughness_ra = OptionalSingle(Si(Of(m, "roughness_ra")));
      iso.roughness_rz = OptionalSingle(Si(Of(m, "roughness_rz")));
      if (!iso.roughness_ra && !iso.roughness_rz)
        Missing(kReadByIso, Of(m, "roughness_ra"), "the flank roughness Ra (or roughness_rz)");
    }
    iso.root_roughness_rz = OptionalSingle(Si(Of(m, "root_roughness_rz")));
    if (const auto e = Si(Of(m, "elastic_modulus"))) iso.elastic_modulus = ToSingle(*e);
    if (const auto nu = Raw(Of(m, "poisson_ratio"))) iso.poisson_ratio = ToSingle(*nu);
    if (const auto rho = Si(Of(m, "density")))
      iso.density = ToSingle(*rho * kKilogramsPerCubicMillimetrePerKilogramPerCubicMetre);
    iso.yield_strength = OptionalSingle(Si(Of(m, "yield_strength")));
    iso.rim_thickness = OptionalSingle(Si(Of(m, "rim_thickness")));
    iso.tip_relief = OptionalSingle(Si(Of(m, "tip_relief")));
    iso.root_relief = OptionalSingle(Si(Of(m, "root_relief")));
    iso.base_pitch_deviation = OptionalSingle(Si(Of(m, "base_pitch_deviation")));
    iso.profile_form_deviation = OptionalSingle(Si(Of(m, "profile_form_deviation")));
    iso.helix_slope_deviation = OptionalSingle(Si(Of(m, "helix_slope_deviation")));

    // The hardness as given, and in the scale of each line of ISO 6336-5 that gives a stress
    // number; the work hardening factor of a through-hardened gear takes the members' hardness.
    if (s.hv) iso.hardness_hv = ToSingle(*s.hv);
    if (s.hb) iso.hardness_hb = ToSingle(*s.hb);
    if (!s.iso) return;
    const bool from_lines = !iso.sigma_h_lim || !iso.sigma_f_lim;
    if (from_lines && !Given(Of(m, "quality")))
      Missing(kReadByIso, Of(m, "quality"), "the material quality ML, MQ or ME, for the lines of ISO 6336-5");
    std::vector<iso6336::HardnessScale> scales;
    if (!iso.sigma_h_lim) scales.push_back(iso6336::ContactLine(*s.iso, iso.quality).scale);
    if (!iso.sigma_f_lim) scales.push_back(iso6336::BendingLine(*s.iso, iso.quality, iso.core_hardness_hrc).scale);
    const bool work_hardening = !iso6336::SurfaceHardened(d_.iso6336.gear.material) && gear_.iso &&
                                (!m.pinion || !iso6336::SurfaceHardened(iso.material));
    if (work_hardening && !iso.hardness_hv && !iso.hardness_hb) scales.push_back(iso6336::HardnessScale::kHV);
    for (const iso6336::HardnessScale scale : scales) IsoHardness(m, scale);
  }

  void IsoHardness(const Member& m, iso6336::HardnessScale scale) {
    iso6336::MemberInputs& iso = m.pinion ? d_.iso6336.pinion : d_.iso6336.gear;
    const bool hv = scale == iso6336::HardnessScale::kHV;
    std::optional<float>& target = hv ? iso.hardness_hv : iso.hardness_hb;
    if (target) return;
    const HardnessScale to = hv ? HardnessScale::kVickers : HardnessScale::kBrinell;
    const std::string name = Of(m, hv ? "hardness_hv" : "hardness_hb");
    const Carried c = Carry(m, to);
    if (c.value) {
      target = ToSingle(*c.value);
    } else if (c.from) {
      Need(kReadByIso, c.from->name,
           "{m}'s line of ISO 6336-5 for the material takes " + std::string(HardnessScaleSymbol(to)) + "; " +
               NotCarried(*c.from, to) + ": give " + name);
    } else {
      Missing(kReadByIso, name,
              "the surface hardness in " + std::string(HardnessScaleSymbol(to)) +
                  " for the material's line of ISO 6336-5 (or sigma_h_lim and sigma_f_lim)");
    }
  }

  // ---- AGMA 2001 of a member ----

  void Agma2001(const Member& m) {
    agma2001::MemberInputs& a = m.pinion ? d_.agma2001.pinion : d_.agma2001.gear;
    const MemberState& s = State(m);
    a.rim_thickness = FileSingle(Of(m, "rim_thickness"));
    a.Sac = FileSingle(Of(m, "sac"));
    a.Sat = FileSingle(Of(m, "sat"));
    if (const auto nu = Raw(Of(m, "poisson_ratio"))) a.poisson = ToSingle(*nu);
    a.modulus = FileSingle(Of(m, "elastic_modulus"));

    const std::string grade = Of(m, "grade"), treatment = Of(m, "treatment");
    constexpr const char* kWithGrade[] = {"treatment", "core_hardness_hb", "surface_hardness_hr15n",
                                          "grade3_microstructure"};
    if (!Given(grade)) {
      for (const char* key : kWithGrade)
        if (Given(Of(m, key)))
          Need(kReadBy2001, Of(m, key), "{m} reads it with the member's grade: give " + grade);
      return;
    }
    agma2001::SteelMaterial steel;
    steel.grade = static_cast<int>(*Raw(grade));
    std::optional<agma2001::SteelTreatment> t = TreatmentFromWord(Word(treatment));
    if (!t && s.word) t = s.word->treatment;
    if (!t) {
      Missing(kReadBy2001, treatment, "the heat treatment of AGMA 2001's tables, which the material leaves open");
      return;
    }
    if (s.row != 0 && RecordRowOfTreatment(*t) != s.row) {
      Need(kReadBy2001, Given(treatment) ? treatment : grade,
           "{m}: the treatment " + std::string(TreatmentWord(*t)) + " is not one of material " + std::to_string(s.row) +
               " (" + ChoiceName("gear_material", s.row) + ")");
      return;
    }
    steel.treatment = *t;
    steel.carburized_grade3_microstructure = Raw(Of(m, "grade3_microstructure")).value_or(0.0) == 1.0;
    using ST = agma2001::SteelTreatment;
    const bool nitrided = *t == ST::kNitridedThroughHardened || *t == ST::kNitralloy135M || *t == ST::kNitralloyN ||
                          *t == ST::kChrome25;
    const bool flame = *t == ST::kFlameOrInductionTypeA || *t == ST::kFlameOrInductionTypeB;
    if (*t == ST::kThroughHardened) steel.brinell = d_.record.*MemberField(m, &G::pinion_brinell, &G::gear_brinell);
    if (nitrided) {
      if (const auto core = Raw(Of(m, "core_hardness_hb"))) steel.brinell = ToSingle(*core);
      else Missing(kReadBy2001, Of(m, "core_hardness_hb"), "the core hardness of a nitrided member, for its bending line");
      if (const auto surface = Raw(Of(m, "surface_hardness_hr15n"))) steel.surface_hardness = ToSingle(*surface);
      else Missing(kReadBy2001, Of(m, "surface_hardness_hr15n"), "the surface hardness HR15N of a nitrided member");
    }
    if (flame) {
      const Carried c = Carry(m, HardnessScale::kRockwellC);
      if (s.hrc) steel.surface_hardness = ToSingle(*s.hrc);
      else if (c.value) steel.surface_hardness = ToSingle(*c.value);
      else if (c.from)
        Need(kReadBy2001, c.from->name,
             "{m} reads a flame or induction hardened surface in HRC; " + NotCarried(*c.from, HardnessScale::kRockwellC) +
                 ": give " + Of(m, "rockwell"));
      else Missing(kReadBy2001, Of(m, "rockwell"), "the surface hardness HRC of a flame or induction hardened member");
    }
    a.material = steel;
  }

  // ---- [load] and [lubricant] ----

  void Load() {
    FactorOptions& f = d_.factors;
    iso6336::LoadInputs& iso = d_.iso6336.load;
    RecordFrom(&G::pinion_rpm, "load.pinion_rpm", "the pinion speed");
    if (!Given("load.pinion_rpm")) Missing(kReadByIso, "load.pinion_rpm", "the pinion speed");
    iso.pinion_rpm = Single(Raw("load.pinion_rpm"));

    if (OneOf("load.pinion_torque", "load.power", "the load")) {
      const auto power = Us("load.power");
      const auto torque = Us("load.pinion_torque");
      d_.load.pinion_torque = torque;
      if (power) d_.load.power = power;
      else if (torque) d_.load.power = *torque * Raw("load.pinion_rpm").value_or(kNaN) / kAgma218TorqueSpeedPerHorsepower;
      iso.pinion_power = OptionalSingle(Si("load.power"));
      iso.pinion_torque = OptionalSingle(Si("load.pinion_torque"));
      d_.agma2001.power = FileSingle("load.power");
      if (torque) {
        // Wt = 2 T / d at the snapped pinion diameter: lbf from lb in and in, N from N m and mm.
        const double d_in = static_cast<double>(snapped_pinion_diameter_);
        d_.agma2001.Wt = si_ ? ToSingle(2000.0 * *Raw("load.pinion_torque") / (d_in * kMillimetresPerInch))
                             : ToSingle(2.0 * *torque / d_in);
      }
      if (!power && !torque) Missing(kReadByIso, "load.pinion_torque", "the load: the pinion torque or the power");
    }
    if (const auto sf = Raw("load.service_factor")) {
      d_.load.service_factor = *sf;
      d_.load.service_factor_given = true;
    }
    if (const auto ka = Raw("load.application_factor")) {
      f.application_factor = *ka;
      iso.application_factor = ToSingle(*ka);
      d_.agma2001.Ko = ToSingle(*ka);
    }
    if (OneOf("load.life_hours", "load.cycles", "the life")) {
      f.life_hours = Raw("load.life_hours");
      f.cycles = Raw("load.cycles");
      // ISO 6336 counts NL = 60 n Lh: the hours of the cycles at the pinion speed.
      if (f.life_hours) iso.life_hours = ToSingle(*f.life_hours);
      else if (f.cycles) iso.life_hours = ToSingle(*f.cycles / (60.0 * Raw("load.pinion_rpm").value_or(kNaN)));
      else Missing(kReadByIso, "load.life_hours", "the life in hours (or cycles)");
    }
    f.reliability = Raw("load.reliability");
    d_.agma2001.reliability = Raw("load.reliability");
    LifeClass();
    if (Word("load.life_curve") == "critical") f.life_curve = LifeCurve::kCritical;
    f.life_curve_given = Given("load.life_curve");
    iso.min_contact_sf = Single(Raw("load.min_contact_sf").value_or(1.0));
    iso.min_bending_sf = Single(Raw("load.min_bending_sf").value_or(1.0));
    d_.agma2001.SH_min = iso.min_contact_sf;
    d_.agma2001.SF_min = iso.min_bending_sf;
    iso.limited_pitting = Raw("load.limited_pitting").value_or(0.0) == 1.0;
    iso.optimum_long_life = Raw("load.optimum_long_life").value_or(0.0) == 1.0;

    if (const auto nu40 = Raw("lubricant.viscosity_40")) d_.iso6336.viscosity_40 = ToSingle(*nu40);
    else Missing(kReadByIso, "lubricant.viscosity_40", "the viscosity of the oil at 40 deg C");
    if (const auto t = Raw("lubricant.temperature")) {
      if (!(*Us("lubricant.temperature") > -459.67)) {
        Refuse("lubricant.temperature", "= " + AsWritten(*Find("lubricant.temperature")) +
                                            " is not a temperature: absolute zero is " +
                                            (si_ ? "-273.15 deg C" : "-459.67 deg F"));
      }
      f.temperature = Us("lubricant.temperature");
      d_.agma2001.temperature = ToSingle(*t);
    }
    StressCycleCurves();
  }

  // The life lines of surface-hardened members: as given, else nitrided when every
  // surface-hardened member's material is nitrided, carburized otherwise.
  void LifeClass() {
    FactorOptions& f = d_.factors;
    if (Given("load.life_class")) {
      f.nitrided = Word("load.life_class") == "nitrided";
      f.life_class_given = true;
      return;
    }
    int hardened = 0, nitrided = 0;
    for (const Member& m : kMembers) {
      const MemberState& s = State(m);
      if (d_.record.*MemberField(m, &G::pinion_hardness_kind, &G::gear_hardness_kind) != 2.0f || !s.word) continue;
      ++hardened;
      nitrided += s.word->nitrided ? 1 : 0;
    }
    f.nitrided = hardened > 0 && nitrided == hardened;
    if (nitrided > 0 && nitrided < hardened && f.LifeGiven())
      Need(kReadBy218, "load.life_class",
           "{m} follows one life class for both surface-hardened members, and one is nitrided and the other is "
           "not: give life_class = \"carburized\" or \"nitrided\"");
  }

  // A life needs a stress cycle curve of each member unless both life factors are given.
  void StressCycleCurves() {
    const FactorOptions& f = d_.factors;
    if (!f.LifeGiven() || (Given("factors.life_factor_pitting") && Given("factors.life_factor_bending"))) return;
    for (const Member& m : kMembers) {
      const float kind = d_.record.*MemberField(m, &G::pinion_hardness_kind, &G::gear_hardness_kind);
      if (!std::isfinite(kind) || LifeLinesOf(kind, f.nitrided) != LifeLines::kNone) continue;
      Need(kReadBy218, Given("load.life_hours") ? "load.life_hours" : "load.cycles",
           "{m}: the " + std::string(m.name) +
               "'s material has no stress cycle curve (hardness kind 3); give factors.life_factor_pitting and "
               "factors.life_factor_bending");
      return;
    }
  }

  // ---- [factors] ----

  void Factors() {
    OneValueFactors();
    MemberFactors();
    IsoFactors();
  }

  // The factors of 218.01 and of AGMA 2001 that take one value.
  void OneValueFactors() {
    FactorOptions& f = d_.factors;
    f.temperature_factor = Raw("factors.temperature_factor");
    f.size_factor = Raw("factors.size_factor");
    f.surface_condition_factor = Raw("factors.surface_condition_factor");
    f.life_factor_pitting = Raw("factors.life_factor_pitting");
    f.life_factor_bending = Raw("factors.life_factor_bending");
    f.reliability_factor_pitting = Raw("factors.reliability_factor_pitting");

    agma2001::Inputs& a = d_.agma2001;
    a.Kv = FileSingle("factors.dynamic_factor");
    a.Cp = FileSingle("factors.elastic_coefficient");
    a.I = FileSingle("factors.geometry_factor_pitting");
    a.KR = FileSingle("factors.reliability_factor");
    a.KT = FileSingle("factors.temperature_factor");
    a.Cf = FileSingle("factors.surface_condition_factor");
    a.pinion.J = FileSingle("factors.geometry_factor_bending_pinion");
    a.gear.J = FileSingle("factors.geometry_factor_bending_gear");
  }

  // A factor of both members, or of each; 218.01 takes one for both.
  void MemberFactors() {
    agma2001::Inputs& a = d_.agma2001;
    struct PerMember {
      const char* both;
      const char* pinion;
      const char* gear;
      std::optional<float> agma2001::MemberInputs::*agma;
      std::optional<iso6336::FactorId> iso_pinion, iso_gear;
    };
    const PerMember kPerMember[] = {
        {"factors.size_factor", "factors.size_factor_pinion", "factors.size_factor_gear", &agma2001::MemberInputs::Ks,
         std::nullopt, std::nullopt},
        {"factors.life_factor_pitting", "factors.life_factor_pitting_pinion", "factors.life_factor_pitting_gear",
         &agma2001::MemberInputs::ZN, iso6336::FactorId::kZNT_pinion, iso6336::FactorId::kZNT_gear},
        {"factors.life_factor_bending", "factors.life_factor_bending_pinion", "factors.life_factor_bending_gear",
         &agma2001::MemberInputs::YN, iso6336::FactorId::kYNT_pinion, iso6336::FactorId::kYNT_gear},
    };
    for (const PerMember& p : kPerMember) {
      for (const Member& m : kMembers) {
        const char* own = m.pinion ? p.pinion : p.gear;
        if (!OneOf(p.both, own, std::string("the ") + m.name + "'s factor")) continue;
        const std::optional<float> value = FileSingle(Given(own) ? own : p.both);
        (m.pinion ? a.pinion : a.gear).*p.agma = value;
        if (const auto id = m.pinion ? p.iso_pinion : p.iso_gear) d_.iso6336.Given(*id) = value;
        if (Given(own))
          Need(kReadBy218, own, "{m} takes one factor for both members: give " + std::string(p.both));
      }
    }
  }

  // ISO 6336's factors given directly (method A).
  void IsoFactors() {
    using F = iso6336::FactorId;
    struct IsoFactor {
      const char* name;
      F id;
    };
    constexpr IsoFactor kIsoFactors[] = {
        {"factors.dynamic_factor", F::kKv},
        {"factors.face_load_factor_contact", F::kKHbeta},
        {"factors.face_load_factor_bending", F::kKFbeta},
        {"factors.transverse_load_factor_contact", F::kKHalpha},
        {"factors.transverse_load_factor_bending", F::kKFalpha},
        {"factors.zone_factor", F::kZH},
        {"factors.elasticity_factor", F::kZE},
        {"factors.contact_ratio_factor", F::kZepsilon},
        {"factors.helix_angle_factor_contact", F::kZbeta},
        {"factors.single_pair_factor_pinion", F::kZB},
        {"factors.single_pair_factor_gear", F::kZD},
        {"factors.lubricant_factor_pinion", F::kZL_pinion},
        {"factors.lubricant_factor_gear", F::kZL_gear},
        {"factors.velocity_factor_pinion", F::kZv_pinion},
        {"factors.velocity_factor_gear", F::kZv_gear},
        {"factors.roughness_factor_pinion", F::kZR_pinion},
        {"factors.roughness_factor_gear", F::kZR_gear},
        {"factors.work_hardening_factor_pinion", F::kZW_pinion},
        {"factors.work_hardening_factor_gear", F::kZW_gear},
        {"factors.size_factor_contact_pinion", F::kZX_pinion},
        {"factors.size_factor_contact_gear", F::kZX_gear},
        {"factors.form_factor_pinion", F::kYF_pinion},
        {"factors.form_factor_gear", F::kYF_gear},
        {"factors.stress_correction_factor_pinion", F::kYS_pinion},
        {"factors.stress_correction_factor_gear", F::kYS_gear},
        {"factors.helix_angle_factor_bending", F::kYbeta},
        {"factors.rim_thickness_factor_pinion", F::kYB_pinion},
        {"factors.rim_thickness_factor_gear", F::kYB_gear},
        {"factors.deep_tooth_factor", F::kYDT},
        {"factors.notch_sensitivity_factor_pinion", F::kYdeltarelT_pinion},
        {"factors.notch_sensitivity_factor_gear", F::kYdeltarelT_gear},
        {"factors.surface_factor_pinion", F::kYRrelT_pinion},
        {"factors.surface_factor_gear", F::kYRrelT_gear},
        {"factors.size_factor_bending_pinion", F::kYX_pinion},
        {"factors.size_factor_bending_gear", F::kYX_gear},
    };
    for (const IsoFactor& x : kIsoFactors)
      if (Given(x.name)) d_.iso6336.Given(x.id) = ToSingle(*Si(x.name));
  }

  void Editions() {
    struct EditionName {
      const char* name;
      iso6336::Edition iso6336::Editions::*edition;
    };
    constexpr EditionName kEditions[] = {
        {"editions.form_factor", &iso6336::Editions::form_factor},
        {"editions.helix_factor", &iso6336::Editions::helix_factor},
        {"editions.deep_tooth", &iso6336::Editions::deep_tooth},
        {"editions.tip_relief", &iso6336::Editions::tip_relief},
        {"editions.velocity_factor", &iso6336::Editions::velocity_factor},
    };
    for (const EditionName& e : kEditions) {
      const GivenValue* g = Find(e.name);
      if (g == nullptr) continue;
      const std::string year = g->is_word ? g->word : NumberText(g->number);
      if (year != "2019" && year != "2006") {
        Refuse(e.name, "= " + AsWritten(*g) + " is not an edition: give 2019 or 2006");
        continue;
      }
      d_.iso6336.editions.*e.edition = year == "2006" ? iso6336::Edition::k2006 : iso6336::Edition::k2019;
    }
  }

  // ---- The AGMA methods' checks of the whole record ----

  // The record's sets run at the standard center distance (d + D) / 2.
  void StandardCenterDistance() {
    const auto given = Us("pair.center_distance");
    if (!given) return;
    const double standard =
        static_cast<double>(mesher::CenterDistance(snapped_pinion_diameter_, snapped_gear_diameter_));
    if (!std::isfinite(standard) || std::fabs(*given - standard) <= kCenterDistanceTolerance * standard) return;
    const double shown = si_ ? SiFromUs(Unit::kInch, standard) : standard;
    Need(kAgma, "pair.center_distance",
         "{m} rates the set at its standard center distance, " + SignificantText(shown, 7) +
             (si_ ? " mm" : " in") + ", not " + AsWritten(*Find("pair.center_distance")) +
             ": leave it out, or rate by iso6336");
  }

  // Every record field the file gives or derives, within the range its entry screen accepts.
  void RecordRanges() {
    const GearSetDescription& g = d_.record;
    const BuiltInTables& tables = FullTables();
    for (std::size_t i = 0; i < kFields.size(); ++i) {
      const std::string& source = sources_[i];
      if (source.empty()) continue;
      const FieldInfo& field = kFields[i];
      const FieldRow& row = kFieldTable[i];
      const double value = field.single ? static_cast<double>(g.*field.single) : static_cast<double>(g.*field.integer);
      if (std::isnan(value)) continue;  // a value its inputs could not give, refused with them
      if (Contains(row, value, g, tables) && (!row.whole || IsWholeNumber(value))) continue;
      const Unit unit = FieldUnit(field.name);
      const std::optional<AcceptedRange> range = RangeOf(row, g, tables);
      const std::string range_text = range ? RangeInFileUnits(*range, unit) : std::string(row.dependent_text);
      const GivenValue* given = Find(source);
      const std::string leaf = source.substr(source.rfind('.') + 1);
      const bool same = leaf == field.name || std::string(field.name).ends_with("_" + leaf) ||
                        std::string(field.name) == leaf + "_flag";
      const std::string value_text = RecordValueText(value, unit);
      std::string message;
      if (same && given != nullptr && !given->is_word) {
        message = "{m} takes " + range_text + (row.whole ? ", whole numbers" : "") + ", not " + value_text;
      } else {
        message = "{m}: it gives the record's " + std::string(field.name) + " " + value_text + ", outside " + range_text +
                  (row.whole ? ", whole numbers" : "");
      }
      Need(kAgma, source, message);
    }
  }

  // The value of a record field and a range of it in the file's units.
  std::string RecordValueText(double us, Unit unit) const {
    if (unit == Unit::kNone) return SignificantText(us, 7);
    return SignificantText(si_ ? SiFromUs(unit, us) : us, 7) + " " + UnitText(unit);
  }
  std::string RangeInFileUnits(AcceptedRange range, Unit unit) const {
    if (unit == Unit::kNone) return range.Text();
    // The pitch's range is "greater than 0" in either form.
    if (si_ && unit != Unit::kDiametralPitch) {
      range.low = SiFromUs(unit, range.low);
      range.high = SiFromUs(unit, range.high);
    }
    return range.Text() + " " + UnitText(unit);
  }
  const char* UnitText(Unit unit) const {
    switch (unit) {
      case Unit::kInch: return si_ ? "mm" : "in";
      case Unit::kPsi: return si_ ? "MPa" : "psi";
      case Unit::kMicroinch: return si_ ? "um" : "microinch";
      case Unit::kDiametralPitch: return si_ ? "mm" : "1/in";
      default: break;
    }
    return "";
  }

  const GivenValues& v_;
  const bool si_;
  std::vector<DesignRefusal>& refusals_;
  DesignDescription d_;
  std::array<std::string, kFieldCount> sources_{};
  MemberState pinion_, gear_;
  float snapped_pinion_diameter_ = kMissing;
  float snapped_gear_diameter_ = kMissing;
};

}  // namespace

DesignDescription BuildDescription(const GivenValues& given, std::vector<DesignRefusal>& refusals) {
  return Builder(given, refusals).Build();
}

}  // namespace mesher
