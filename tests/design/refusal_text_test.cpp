// A refusal in words: the screens point to the main menu choice that enters its fields, the
// problem cell of mesher-rate's rows and of the module names the record fields behind it.
#include "design/refusal_text.h"

#include <gtest/gtest.h>

#include <string>

#include "rating/checks.h"
#include "rating/quantities.h"
#include "design/menu_choices.h"
#include "design/quantity_words.h"

namespace mesher {
namespace {

RatingResult Refused(const Refusal& refusal) {
  RatingResult r;
  r.status = refusal.kind == RefusalKind::kBrinellZero ? RatingStatus::kBrinellZero : RatingStatus::kUnratable;
  r.refusal = refusal;
  return r;
}

const RatingQuantity& Quantity(const char* name) {
  for (const RatingQuantity& q : RatingQuantities())
    if (std::string(q.name) == name) return q;
  ADD_FAILURE() << "no quantity " << name;
  return RatingQuantities().front();
}

TEST(ProblemText, NamesTheFieldsBehindTheScreensChoice) {
  const struct {
    const char* name;
    Refusal refusal;
    const char* screen;
    const char* problem;
  } kCases[] = {
      {"one choice, one field", RefusalOf(RefusalKind::kSpeedNotAboveZero, {"pinion_rpm"}),
       "CANNOT RATE: PINION SPEED IS NOT ABOVE 0 RPM (MAIN MENU CHOICE 7).",
       "CANNOT RATE: PINION SPEED IS NOT ABOVE 0 RPM (pinion_rpm)."},
      {"the pitch", RefusalOf(RefusalKind::kPitchNotAboveZero, {"normal_diametral_pitch"}),
       "CANNOT RATE: NORMAL DIAMETRAL PITCH IS NOT ABOVE 0 (MAIN MENU CHOICE 6).",
       "CANNOT RATE: NORMAL DIAMETRAL PITCH IS NOT ABOVE 0 (normal_diametral_pitch)."},
      // A field of a screen that enters several: every field of that screen is named.
      {"one field of a choice of three", RefusalOf(RefusalKind::kTooManyContactLines, {"face_width"}),
       "CANNOT RATE: TOO MANY CONTACT LINES ACROSS THE FACE (MAIN MENU CHOICE 5).",
       "CANNOT RATE: TOO MANY CONTACT LINES ACROSS THE FACE (pinion_diameter, gear_diameter, face_width)."},
      // Fields of two choices, given out of the order of the choices.
      {"two choices",
       RefusalOf(RefusalKind::kProfileContactBelowOne, {"gear_diameter", "pinion_addendum_factor"}),
       "CANNOT RATE: PROFILE CONTACT RATIO BELOW 1 (MAIN MENU CHOICE 4 OR 5).",
       "CANNOT RATE: PROFILE CONTACT RATIO BELOW 1 (pinion_addendum_factor, gear_addendum_factor, "
       "pinion_dedendum_factor, gear_dedendum_factor, pinion_hob_tip_radius_factor, gear_hob_tip_radius_factor, "
       "normal_pressure_angle; or pinion_diameter, gear_diameter, face_width)."},
      // Three choices or more are a span of choices, and every choice in it is named.
      {"a span of choices",
       RefusalOf(RefusalKind::kDerivedGeometryNotFinite, {"pinion_diameter", "normal_diametral_pitch", "helix_angle"}),
       "CANNOT RATE: DERIVED GEOMETRY HAS NO FINITE VALUE (MAIN MENU CHOICES 5 TO 8).",
       "CANNOT RATE: DERIVED GEOMETRY HAS NO FINITE VALUE (pinion_diameter, gear_diameter, face_width; or "
       "normal_diametral_pitch; or pinion_rpm; or helix_angle)."},
      {"a value that is not a choice", RefusalOf(RefusalKind::kNotAChoice, {"crowned_flag"}),
       "CANNOT RATE: CROWNED FLAG IS NOT 0 OR 1 (MAIN MENU CHOICE 9).",
       "CANNOT RATE: CROWNED FLAG IS NOT 0 OR 1 (quality_number, gearset_type, pinion_mounting, crowned_flag, "
       "lapped_flag)."},
      {"a longer range of choices", RefusalOf(RefusalKind::kNotAChoice, {"gear_material"}),
       "CANNOT RATE: GEAR MATERIAL IS NOT 1 TO 7 (MAIN MENU CHOICE 3).",
       "CANNOT RATE: GEAR MATERIAL IS NOT 1 TO 7 (gear_material, pinion_material, gear_hardness_kind, "
       "pinion_hardness_kind, gear_brinell, pinion_brinell)."},
      // A Brinell hardness of 0 is no "CANNOT RATE"; both members in one sentence.
      {"both members of Brinell 0", RefusalOf(RefusalKind::kBrinellZero, {"pinion_brinell", "gear_brinell"}),
       "PINION AND GEAR BRINELL ARE 0: SET ON MATERIALS SCREEN (MAIN MENU CHOICE 3).",
       "PINION AND GEAR BRINELL ARE 0: SET ON MATERIALS SCREEN (gear_material, pinion_material, "
       "gear_hardness_kind, pinion_hardness_kind, gear_brinell, pinion_brinell)."},
      {"the gear of Brinell 0", RefusalOf(RefusalKind::kBrinellZero, {"gear_brinell"}),
       "GEAR BRINELL HARDNESS IS 0: SET IT ON MATERIALS SCREEN (MAIN MENU CHOICE 3).",
       "GEAR BRINELL HARDNESS IS 0: SET IT ON MATERIALS SCREEN (gear_material, pinion_material, "
       "gear_hardness_kind, pinion_hardness_kind, gear_brinell, pinion_brinell)."},
      // J below 0 by its short name; without a finite value by its full one, with no pointer.
      {"J below 0",
       RefusalOf(RefusalKind::kBelowZero, Quantity("gear_j_factor"),
                 {"gear_dedendum_factor", "gear_hob_tip_radius_factor"}),
       "CANNOT RATE: J(GEAR) IS BELOW 0 (MAIN MENU CHOICE 4).",
       "CANNOT RATE: J(GEAR) IS BELOW 0 (pinion_addendum_factor, gear_addendum_factor, pinion_dedendum_factor, "
       "gear_dedendum_factor, pinion_hob_tip_radius_factor, gear_hob_tip_radius_factor, normal_pressure_angle)."},
      {"a quantity without a finite value", RefusalOf(RefusalKind::kQuantityNotFinite, Quantity("gear_j_factor")),
       "CANNOT RATE: BENDING GEOMETRY FACTOR J(GEAR) HAS NO FINITE VALUE.",
       "CANNOT RATE: BENDING GEOMETRY FACTOR J(GEAR) HAS NO FINITE VALUE."},
      // A method's own refusal of its inputs beyond the record is in its own words, in both.
      {"a method's own refusal", [] {
         Refusal r;
         r.kind = RefusalKind::kMethodInput;
         r.detail = "NO CONTACT BETWEEN THE TIP CIRCLES";
         return r;
       }(),
       "CANNOT RATE: NO CONTACT BETWEEN THE TIP CIRCLES.", "CANNOT RATE: NO CONTACT BETWEEN THE TIP CIRCLES."},
      // AGMA 2001's own: a thin rim points to the fields of its whole depth; a given value
      // without a finite value names its factor.
      {"a rim below half its whole depth",
       RefusalOf(RefusalKind::kGearRimBelowCurve,
                 {"gear_addendum_factor", "gear_dedendum_factor", "normal_diametral_pitch"}),
       "CANNOT RATE: GEAR RIM BELOW HALF ITS WHOLE DEPTH (MAIN MENU CHOICE 4 OR 6).",
       "CANNOT RATE: GEAR RIM BELOW HALF ITS WHOLE DEPTH (pinion_addendum_factor, gear_addendum_factor, "
       "pinion_dedendum_factor, gear_dedendum_factor, pinion_hob_tip_radius_factor, gear_hob_tip_radius_factor, "
       "normal_pressure_angle; or normal_diametral_pitch)."},
      {"a method's value without a finite value", [] {
         Refusal r;
         r.kind = RefusalKind::kMethodValueNotFinite;
         r.detail = "Ks_pinion";
         return r;
       }(),
       "CANNOT RATE: Ks_pinion HAS NO FINITE VALUE.", "CANNOT RATE: Ks_pinion HAS NO FINITE VALUE."},
      // A field that is not a finite number names itself, in both.
      {"a field that is not a finite number", RefusalOf(RefusalKind::kNotFinite, {"pinion_surface_finish"}),
       "CANNOT RATE: PINION SURFACE FINISH IS NOT A FINITE NUMBER.",
       "CANNOT RATE: PINION SURFACE FINISH IS NOT A FINITE NUMBER."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RefusalText(c.refusal), c.screen);
    EXPECT_EQ(ProblemText(Refused(c.refusal), ""), c.problem);
    EXPECT_LE(RefusalText(c.refusal).size(), 80u);
  }
}

TEST(ProblemText, AMemberWithoutJNamesItsDedendumAndHobTip) {
  RatingResult r;
  r.status = RatingStatus::kRated;
  r.gear_j_found = false;
  EXPECT_EQ(ProblemText(r, ""),
            "NOTE: NO CRITICAL SECTION FOUND FOR GEAR; CHECK DEDENDUM, HOB TIP (gear_dedendum_factor, "
            "gear_hob_tip_radius_factor).");
  r.pinion_j_found = false;
  EXPECT_EQ(ProblemText(r, "boundary 1 of 2"),
            "NOTE: NO CRITICAL SECTION FOR GEAR, PINION; CHECK DEDENDA, HOB TIPS (gear_dedendum_factor, "
            "gear_hob_tip_radius_factor, pinion_dedendum_factor, pinion_hob_tip_radius_factor).; boundary 1 of 2");
  r.gear_j_found = true;
  EXPECT_EQ(ProblemText(r, ""),
            "NOTE: NO CRITICAL SECTION FOUND FOR PINION; CHECK DEDENDUM, HOB TIP (pinion_dedendum_factor, "
            "pinion_hob_tip_radius_factor).");
  r.pinion_j_found = true;
  EXPECT_EQ(ProblemText(r, "boundary 1 of 2"), "boundary 1 of 2");
}

// The screens announce a Brinell hardness of 0 before its refusal; any other refusal stands alone.
TEST(RefusalRows, ABrinellHardnessOfZeroIsAnnouncedFirst) {
  EXPECT_EQ(
      RefusalRows(Refused(RefusalOf(RefusalKind::kBrinellZero, {"pinion_brinell"}))),
      (std::vector<std::string>{"OOPS! THERE'S A PROBLEM SOMEWHERE.",
                                "PINION BRINELL HARDNESS IS 0: SET IT ON MATERIALS SCREEN (MAIN MENU CHOICE 3)."}));
  EXPECT_EQ(RefusalRows(Refused(RefusalOf(RefusalKind::kGearNoTeeth, {"gear_diameter"}))),
            (std::vector<std::string>{"CANNOT RATE: GEAR HAS 0 TEETH OR FEWER (MAIN MENU CHOICE 5)."}));
}

// Every quantity a refusal can name has words of its own: those of the walk along the line of
// action, checked by the pitting stage, and those a finished rating checks.
TEST(QuantityTitle, EveryCheckedQuantityHasItsWords) {
  for (const RatingQuantity& q : RatingQuantities()) {
    if (q.of_pitting == nullptr && q.check_order == 0) continue;
    EXPECT_NE(QuantityTitle(q), nullptr) << q.name;
  }
}

// Every field of the choices a pointer names is a record field, entered by that choice alone.
TEST(MenuChoices, EachFieldIsARecordFieldOfOneChoice) {
  for (int choice = 1; choice <= 9; ++choice)
    for (const char* name : FieldsOfMenuChoice(choice)) {
      const FieldInfo* field = FindField(name);
      ASSERT_NE(field, nullptr) << name;
      EXPECT_EQ(MenuChoiceOf(*field), choice) << name;
    }
  EXPECT_EQ(MenuChoiceOf(*FindField("pinion_backlash_factor")), 0);
}

}  // namespace
}  // namespace mesher
