// mesher-rate's bytes for the options it has long had: the md5 of what each command writes on
// standard output, and its exit status, recorded from the tool before its command line was
// reorganized. A change to the option table, the row writer or the modes that moves a byte shows
// here. The sweeps cross rows of every kind: a pinion with no critical section, a set that cannot
// be rated (a pinion speed below zero) and points over the velocity limit. In the spur sweeps the
// pinion's search at protuberance factors 1.1, 1.3 and 1.4 ends on a root off the fillet (theta
// outside its quarter turn), so those rows have no pinion J: their md5 were taken again then, and
// only those rows' pinion J, pinion bending and problem cells (and, with a load, the cells that
// follow from them) moved. The sweeps' md5 were taken once more when the problem cells came to
// name the record fields to change in place of the screens' main-menu choices; a comparison of
// the rows before and after found no other cell moved.
#include <gtest/gtest.h>

#include <string>

#include "cli/cli_run.h"

namespace mesher {
namespace {

using cli_testing::RunShell;

struct Pinned {
  const char* what;
  const char* args;
  int status;
  const char* md5;
  // A filter of the output before its md5: with --power, the columns and rows the load adds
  // after those it has long had are left out, so that the pin holds the old ones' bytes.
  const char* old_part = "";
};

// The 19 cells of the load's stresses, lives and contact ratios at the end of each csv line;
// the json members after "carries"; the text rows from the load to the contact ratios.
#define MESHER_OLD_CSV " | sed -E \"s/(,[^,]*){19}$//\""
#define MESHER_OLD_JSON " | sed -E \"s/, \\\"tangential_load\\\": [^}]*[}]/}/\""
#define MESHER_OLD_TEXT " | sed \"/^Tangential load Wt/,/^Contact ratios:/d\""

#define MESHER_SPUR_SWEEP \
  " --defaults --vary pinion_protuberance_factor=0:1.6:0.1 --vary face_width=0.5:3:0.25" \
  " --vary pinion_rpm=-150:10000:250"
#define MESHER_HELICAL_SWEEP                                                                   \
  " --defaults --set helix_angle=20 --set helical_flag=1 --vary pinion_protuberance_factor=0:3:0.15" \
  " --vary face_width=0.5:3:0.25 --vary pinion_rpm=-150:10000:250"

const Pinned kPinned[] = {
    {"csv spur sweep", MESHER_SPUR_SWEEP, 0, "62cbf48648e94aac29544b30e5d4b81d"},
    {"json spur sweep", MESHER_SPUR_SWEEP " --format json", 0, "f6512ee3f7b3bb82c13f15326dd53804"},
    {"csv helical sweep", MESHER_HELICAL_SWEEP, 0, "4dfdef3aecd98e3b46c92afb1077c197"},
    {"json helical sweep", MESHER_HELICAL_SWEEP " --format json", 0, "1125d99f99c7b26e739896773f0afcf0"},
    {"csv spur sweep with a load", MESHER_SPUR_SWEEP " --power 1.2 --service-factor 1.1", 3, "edc39335130d041f9cc8d3e15eec69b5", MESHER_OLD_CSV},
    {"json spur sweep with a load", MESHER_SPUR_SWEEP " --format json --power 1.2", 3, "4e66937eed5335f0e8a9e1ab617b5673", MESHER_OLD_JSON},
    {"csv helical sweep with a load", MESHER_HELICAL_SWEEP " --power 1.2", 3, "3b63d265f40270ae1797b767e0749e6b", MESHER_OLD_CSV},
    {"json helical sweep with a load", MESHER_HELICAL_SWEEP " --format json --power 1.2 --service-factor 1.1", 3, "9f2b92910c33f70cbf4078dd82db6ec0", MESHER_OLD_JSON},
    {"csv shard", MESHER_SPUR_SWEEP " --shard 2/7 --power 1.2", 3, "17a8dcc2c68f34c9f1911ca49ce4a731", MESHER_OLD_CSV},
    {"json shard", MESHER_HELICAL_SWEEP " --shard 0/3 --format json", 0, "de1c0efcd0c6c7a508e7ca2277d2d685"},
    {"text spur", " --defaults", 0, "352e1db4ed34691d04fb0a4389b48a3d"},
    {"text helical", " --defaults --set helix_angle=20 --set helical_flag=1", 0, "88574a2ca8fbf500d2dcc06202a1d814"},
    {"text spur with a load", " --defaults --power 1.2", 3, "d69b4d7a56dbb070d1c355ca1d374654", MESHER_OLD_TEXT},
    {"text helical with a load", " --defaults --set helix_angle=20 --set helical_flag=1 --power 2", 3, "82a54319eec6da2019d2a2a6e5344962", MESHER_OLD_TEXT},
    {"text without J", " --defaults --set pinion_protuberance_factor=1.6 --power 1", 3, "7b6913b20387630f0978a6d6c9bf2cc3", MESHER_OLD_TEXT},
    {"text that cannot be rated", " --defaults --set pinion_rpm=-150 --power 1", 3, "319ded478781b87bf07cc44611aa7ee3", MESHER_OLD_TEXT},
    {"csv one set", " --defaults --format csv --set pinion_protuberance_factor=1.6", 0, "de0353bc77e29475d5aeac3d17c1ef66"},
    {"json one set with a load", " --defaults --format json --power 1.2 --set pinion_rpm=-150", 3, "0f68fca255e19c39a550ed6984419615", MESHER_OLD_JSON},
    // The solve's bisection now ends on adjacent singles, not at 1e-6 relative: its answer moved
    // from 1.5505944 to 1.5505934, the least single that carries.
    {"text solve", " --defaults --power 1.2 --service-factor 1.25 --solve face_width", 0, "7c101376e5dd7ef2c2b67128f2ab94e8", MESHER_OLD_TEXT},
    // No value of these three carries: their note, the problem cell, came to name the mode that
    // governs at the nearest value (", the end of the range, where the gear's pitting governs (SF
    // 0.9381)"); a comparison of the rows before and after found no other cell moved.
    {"text solve of the pitch", " --defaults --power 1.2 --solve normal_diametral_pitch", 3, "faf74334e4b841041cda396c582e755c", MESHER_OLD_TEXT},
    {"csv solve", " --defaults --format csv --power 1.2 --solve quality_number", 3, "02864dccb558cf50295f4ce6171129e1", MESHER_OLD_CSV},
    {"json solve", " --defaults --format json --power 5 --solve face_width=0.1:2", 3, "a929cd74152e1e8a57575138136de642", MESHER_OLD_JSON},
    // --help as it reads since it lists the fields with their units and accepted values, the
    // options --detail, --tooth, --report and --title, the rating factor options, --units,
    // --with-inputs and --notes, and ends on the notes of a rated set; and --duty; and --method
    // with AGMA 2001-D04's options.
    {"help", " --help", 0, "9e283c0d5fa4032697d7b34cb2c46663"},
    {"version", " --version", 0, "073041f28991e644d08877f235c89c10"},
};

#undef MESHER_OLD_CSV
#undef MESHER_OLD_JSON
#undef MESHER_OLD_TEXT
#undef MESHER_SPUR_SWEEP
#undef MESHER_HELICAL_SWEEP

TEST(OutputPins, StandardOutputAndStatusAsRecorded) {
  for (const Pinned& p : kPinned) {
    SCOPED_TRACE(p.what);
    const cli_testing::CliRun run = RunShell(std::string("bash -o pipefail -c '") + MESHER_RATE_BINARY + p.args +
                                             " --threads 3 2>/dev/null" + p.old_part + " | md5sum'");
    EXPECT_EQ(run.status, p.status) << p.args;
    EXPECT_EQ(run.out.substr(0, 32), p.md5) << p.args;
  }
}

}  // namespace
}  // namespace mesher
