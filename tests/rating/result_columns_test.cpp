// The problem cell of the command-line rater's rows names the record fields to change where the
// screens' messages point at a main-menu choice.
#include "rating/result_columns.h"

#include <gtest/gtest.h>

#include <string>

namespace mesher {
namespace {

// Sets only the status and the message, so a case that goes through here depends on nothing else
// in the result but its defaults.
RatingResult Refused(const std::string& message) {
  RatingResult r;
  r.status = RatingStatus::kUnratable;
  r.message = message;
  return r;
}

// The bracketed pointer is swapped for field names while the words before it and the closing full
// stop stay. Two choices give two lists joined by "; or ", and a range is spelled out in full: "5
// TO 8" becomes the fields of 5, 6, 7 and 8 in that order.
TEST(ProblemText, NamesTheFieldsBehindTheScreensChoice) {
  const struct {
    const char* message;
    const char* problem;
  } kCases[] = {
      {"CANNOT RATE: PINION SPEED IS NOT ABOVE 0 RPM (MAIN MENU CHOICE 7).",
       "CANNOT RATE: PINION SPEED IS NOT ABOVE 0 RPM (pinion_rpm)."},
      {"CANNOT RATE: NORMAL DIAMETRAL PITCH IS NOT ABOVE 0 (MAIN MENU CHOICE 6).",
       "CANNOT RATE: NORMAL DIAMETRAL PITCH IS NOT ABOVE 0 (normal_diametral_pitch)."},
      {"CANNOT RATE: TOO MANY CONTACT LINES ACROSS THE FACE (MAIN MENU CHOICE 5).",
       "CANNOT RATE: TOO MANY CONTACT LINES ACROSS THE FACE (pinion_diameter, gear_diameter, face_width)."},
      {"CANNOT RATE: PROFILE CONTACT RATIO BELOW 1 (MAIN MENU CHOICE 4 OR 5).",
       "CANNOT RATE: PROFILE CONTACT RATIO BELOW 1 (pinion_addendum_factor, gear_addendum_factor, "
       "pinion_dedendum_factor, gear_dedendum_factor, pinion_hob_tip_radius_factor, gear_hob_tip_radius_factor, "
       "normal_pressure_angle; or pinion_diameter, gear_diameter, face_width)."},
      {"CANNOT RATE: DERIVED GEOMETRY HAS NO FINITE VALUE (MAIN MENU CHOICES 5 TO 8).",
       "CANNOT RATE: DERIVED GEOMETRY HAS NO FINITE VALUE (pinion_diameter, gear_diameter, face_width; or "
       "normal_diametral_pitch; or pinion_rpm; or helix_angle)."},
      // A message with no pointer to a choice is left as it is.
      {"OOPS", "OOPS"},
  };
  // Whole strings are compared, so field order and punctuation count too; the empty second
  // argument must add nothing.
  for (const auto& c : kCases) EXPECT_EQ(ProblemText(Refused(c.message), ""), c.problem) << c.message;
}

TEST(ProblemText, AMemberWithoutJNamesItsDedendumAndHobTip) {
  RatingResult r;
  r.status = RatingStatus::kRated;
  // Only the gear's flag is cleared, so the expected text relies on pinion_j_found being true by
  // default.
  r.gear_j_found = false;
  EXPECT_EQ(ProblemText(r, ""),
            "NOTE: NO CRITICAL SECTION FOUND FOR GEAR; CHECK DEDENDUM, HOB TIP (gear_dedendum_factor, "
            "gear_hob_tip_radius_factor).");
  // The gear's flag is still false from above, so both members now lack J: the note turns plural
  // and lists the gear's fields first.
  r.pinion_j_found = false;
  // A second argument that is not empty follows after "; ", and the note keeps its own full stop,
  // hence the ").;" in the expected text.
  EXPECT_EQ(ProblemText(r, "boundary 1 of 2"),
            "NOTE: NO CRITICAL SECTION FOR GEAR, PINION; CHECK DEDENDA, HOB TIPS (gear_dedendum_factor, "
            "gear_hob_tip_radius_factor, pinion_dedendum_factor, pinion_hob_tip_radius_factor).; boundary 1 of 2");
}

}  // namespace
}  // namespace mesher
