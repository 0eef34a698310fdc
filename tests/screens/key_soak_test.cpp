// Random key sequences through the whole program from start-up: no crash, no sanitizer report,
// no hang; after every key the cursor is on the screen, every value the entry screens guard is
// in its accepted range, and at the main menu the panel agrees with the record.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "model/numtext.h"
#include "support/harness.h"

namespace mesher {
namespace {

namespace fs = std::filesystem;

// The budget is tested before a new burst is drawn, so a script can overrun it: at 249 keys, "1750
// RPM" with its Enter adds 9 and makes 258.
constexpr int kKeysPerSequence = 250;

// A keyboard that checks the program between keys and hands out a random script.
class SoakKeyboard : public Keyboard {
 public:
  // The screen and the state are held by reference and must outlive the keyboard. The seed alone
  // decides the script, given the same standard library.
  SoakKeyboard(const Screen& screen, const ProgramState& state, unsigned seed)
      : screen_(screen), state_(state), gen_(seed) {}

  // The check runs before the next key is handed out, so it judges what the previous keys did. It
  // also comes before Refill can throw, so the last key of a full script is checked too.
  int ReadKey() override {
    Check();
    if (pending_.empty()) Refill();
    const int k = pending_.front();
    pending_.erase(pending_.begin());
    if (heartbeat) heartbeat->fetch_add(1);
    return k;
  }
  // A zero byte announces a scan code, so the second byte is fetched at once. Refill queues the
  // two together, and the pair is never split across bursts.
  std::string PollKey() override {
    std::string s(1, static_cast<char>(ReadKey()));
    if (s[0] == 0) s += static_cast<char>(ReadKey());
    return s;
  }

  std::string failure;           // the first broken invariant
  std::vector<int> script;       // the keys handed out so far
  std::atomic<long>* heartbeat = nullptr;  // moves with every key handed out

 private:
  // The draw from 0 to 99 sets the mix: 45 in 100 digits, 15 Enter, 15 typed texts, 5 Esc, 4
  // backspace, 8 single characters and 8 scan codes.
  void Refill() {
    // The exception is how a sequence ends while a screen is still waiting for keys; it unwinds
    // through RunScreen to the test's loop.
    if (static_cast<int>(script.size()) >= kKeysPerSequence) throw testing::KeysExhausted();
    // Several texts sit on the limits that Check applies: 180 and 400 for Brinell, 27.5 for the
    // pressure angle, 0.01 for the face width. 45.001 lies just above the helix limit, and 1e40 is
    // too large for a float.
    static const char* const kTexts[] = {"12.5", "-3", "1E3", "400", "0.01", "180", "2", "abc", "1750 RPM",
                                         "45.001", "0", "27.5", "\"5\"", "1,2", "0.35", "20", "1e40"};
    std::uniform_int_distribution<int> kind(0, 99);
    const int k = kind(gen_);
    std::vector<int> keys;
    if (k < 45) {
      keys.push_back('0' + std::uniform_int_distribution<int>(0, 9)(gen_));
    } else if (k < 60) {
      keys.push_back(kKeyEnter);
    } else if (k < 75) {
      // The bounds of the draw are inclusive, so 16 must stay the last index of the 17 texts; the
      // two tables below have the same tie.
      for (const char* p = kTexts[std::uniform_int_distribution<int>(0, 16)(gen_)]; *p; ++p) keys.push_back(*p);
      keys.push_back(kKeyEnter);
    } else if (k < 80) {
      keys.push_back(kKeyEsc);
    } else if (k < 84) {
      keys.push_back(kKeyBackspace);
    } else if (k < 92) {
      static const char kSingles[] = {' ', ',', '"', '-', 'y', 'n', 'Y', 'N', 'a', 'x', '.'};
      keys.push_back(kSingles[std::uniform_int_distribution<int>(0, 10)(gen_)]);
    } else {
      static const int kScans[] = {kScanUp, kScanDown, kScanPgUp, kScanPgDn, kScanF1, kScanLeft};
      keys.push_back(0);
      keys.push_back(kScans[std::uniform_int_distribution<int>(0, 5)(gen_)]);
    }
    // A burst enters the script when it is queued, so after a failure the script may end with a
    // few keys the program has not read yet.
    for (int key : keys) {
      pending_.push_back(key);
      script.push_back(key);
    }
  }

  // Later failures may merely follow from the first, so they are dropped. Nothing is thrown here:
  // the screen runs on until it returns or the keys run out.
  void Fail(const std::string& what) {
    if (failure.empty()) failure = what;
  }

  void Check() {
    const int row = screen_.CursorRow(), col = screen_.CursorColumn();
    if (row < 1 || row > kScreenRows || col < 1 || col > kScreenCols) Fail("cursor off the screen");
    const GearSetDescription& g = state_.gear_set;
    auto in = [&](const char* name, float v, float lo, float hi) {
      // The test is negated so that a NaN, which compares false with both limits, fails as well.
      if (!(v >= lo && v <= hi)) Fail(std::string(name) + " = " + PlainNumberText(v));
    };
    auto whole = [&](const char* name, float v, int lo, int hi) {
      in(name, v, static_cast<float>(lo), static_cast<float>(hi));
      // The round trip through int exposes a fraction: 2.5 becomes 2 and differs.
      if (v != static_cast<float>(static_cast<int>(v))) Fail(std::string(name) + " not whole");
    };
    whole("gear_material", g.gear_material, 1, 7);
    whole("pinion_material", g.pinion_material, 1, 7);
    in("pinion_addendum_factor", g.pinion_addendum_factor, 0, 2);
    in("gear_addendum_factor", g.gear_addendum_factor, 0, 2);
    in("pinion_dedendum_factor", g.pinion_dedendum_factor, 0, 2);
    in("gear_dedendum_factor", g.gear_dedendum_factor, 0, 2);
    in("normal_pressure_angle", g.normal_pressure_angle, 14, 27.5f);
    in("gear_hob_tip_radius_factor", g.gear_hob_tip_radius_factor, 0, 0.5f);
    in("pinion_hob_tip_radius_factor", g.pinion_hob_tip_radius_factor, 0, 0.5f);
    whole("helical_flag", g.helical_flag, 0, 1);
    whole("pinion_hardness_kind", g.pinion_hardness_kind, 0, 3);
    whole("gear_hardness_kind", g.gear_hardness_kind, 0, 3);
    if (!(g.normal_diametral_pitch > 0)) Fail("normal_diametral_pitch");
    // Zero is accepted everywhere; a negative diameter is tolerated while the geometry entry title
    // stands on row 15.
    if (!(g.pinion_diameter >= 0) && screen_.RowText(15).find("GEARSET GEOMETRY ENTRY") == std::string::npos)
      Fail("pinion_diameter");
    in("face_width", g.face_width, 0.01f, 40);
    if (!(g.pinion_rpm > 0)) Fail("pinion_rpm");
    whole("quality_number", g.quality_number, 5, 11);
    // Zero passes for the four hardness numbers; other values must lie in the range.
    if (g.gear_brinell != 0) in("gear_brinell", g.gear_brinell, 180, 400);
    if (g.pinion_brinell != 0) in("pinion_brinell", g.pinion_brinell, 180, 400);
    if (g.gear_rockwell != 0) in("gear_rockwell", g.gear_rockwell, 46, 60);
    if (g.pinion_rockwell != 0) in("pinion_rockwell", g.pinion_rockwell, 46, 60);
    in("pinion_surface_finish", g.pinion_surface_finish, 16, 125);
    in("helix_angle", g.helix_angle, 0, 45);
    if (g.pinion_mounting != 1 && g.pinion_mounting != 2) Fail("pinion_mounting");
    if (g.gearset_type < 1 || g.gearset_type > 4) Fail("gearset_type");
    in("gear_protuberance_factor", g.gear_protuberance_factor, 0, 0.5f);
    in("pinion_protuberance_factor", g.pinion_protuberance_factor, 0, 0.5f);
    in("gear_backlash_factor", g.gear_backlash_factor, 0, 0.05f);
    in("pinion_backlash_factor", g.pinion_backlash_factor, 0, 0.05f);
    whole("crowned_flag", g.crowned_flag, 0, 1);
    whole("lapped_flag", g.lapped_flag, 0, 1);

    // At the main menu the panel shows the record's tooth numbers and diameters.
    if (screen_.RowText(15).find("MAIN MENU") != std::string::npos &&
        screen_.RowText(1).find("GEARSET FACTORS AND DIMENSIONS") != std::string::npos &&
        screen_.RowText(17).rfind("0. SAVE OR LOAD VALUES OR QUIT.", 0) == 0) {
      // With no overflow the pinion text has 23 + 12 = 35 characters and starts at offset 45, and
      // the gear text has 28 + 12 = 40 and starts at offset 40. Both end at column 80.
      const std::string pinion = FormatWithPattern("PINION DIA. ###.### IN.", {g.pinion_diameter}) +
                                 FormatWithPattern(" (### TEETH)", {state_.geometry.pinion_teeth});
      const std::string gear = FormatWithPattern("     GEAR DIA.   ###.### IN.", {g.gear_diameter}) +
                               FormatWithPattern(" (### TEETH)", {state_.geometry.gear_teeth});
      // A row is cut at column 80 when a value overflows its field.
      if (screen_.RowText(3).find(pinion.substr(0, 35)) != 45) Fail("panel pinion row: " + screen_.RowText(3));
      if (screen_.RowText(4).find(gear.substr(0, 40)) != 40) Fail("panel gear row: " + screen_.RowText(4));
    }
  }

  const Screen& screen_;
  const ProgramState& state_;
  std::mt19937 gen_;
  std::vector<int> pending_;
};

// Keys outside printable ASCII become tags, so the script can be read in a failure message. A scan
// code after <0> appears as a plain character when its value is printable.
std::string Describe(const std::vector<int>& keys) {
  std::string s;
  for (int k : keys) {
    if (k == kKeyEnter) s += "<CR>";
    else if (k == kKeyEsc) s += "<ESC>";
    else if (k == kKeyBackspace) s += "<BS>";
    else if (k == 0) s += "<0>";
    else if (k < 32 || k > 126) s += "<" + std::to_string(k) + ">";
    else s += static_cast<char>(k);
  }
  return s;
}

TEST(KeySoak, RandomSequencesFromStartUp) {
  const unsigned base_seed = [] {
    const char* env = std::getenv("MESHER_SOAK_SEED");
    return env ? static_cast<unsigned>(std::strtoul(env, nullptr, 10)) : 1u;
  }();
  const int sequences = [] {
    const char* env = std::getenv("MESHER_SOAK_SEQUENCES");
    return env ? std::atoi(env) : 3000;
  }();
  // A working folder of its own: the save screen writes whatever names the keys spell.
  const fs::path dir = fs::temp_directory_path() / ("mesher_key_soak_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path previous = fs::current_path();
  fs::current_path(dir);

  // The watchdog thread shares these three by reference, hence the atomics and the join before
  // they go out of scope.
  std::atomic<long> heartbeat{0};
  std::atomic<unsigned> current_seed{0};
  std::atomic<bool> done{false};
  // A sequence that stops reading keys for ten seconds is a hang: say which and stop.
  std::thread watchdog([&] {
    // No count equals -1, so the first sample is taken as movement.
    long last = -1;
    int idle = 0;
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const long now = heartbeat.load();
      idle = now == last ? idle + 1 : 0;
      last = now;
      // It takes 51 unchanged samples 200 ms apart, about 10.2 seconds. A stuck loop cannot be
      // unwound from another thread, so the process is aborted.
      if (idle > 50) {
        std::fprintf(stderr, "key soak hangs: MESHER_SOAK_SEED=%u MESHER_SOAK_SEQUENCES=1\n", current_seed.load());
        std::abort();
      }
    }
  });

  for (int n = 0; n < sequences; ++n) {
    // Consecutive seeds let one sequence be rerun alone: with base seed 1, n = 41 is seed 42 with
    // a count of 1.
    const unsigned seed = base_seed + static_cast<unsigned>(n);
    current_seed = seed;
    Screen screen;
    ProgramState state;
    // The keyboard must watch the same screen and state that the app is given, and it is declared
    // after them so that it is destroyed first.
    SoakKeyboard keys(screen, state, seed);
    keys.heartbeat = &heartbeat;
    App app{screen, keys, state};
    ScreenId id = ScreenId::kStartUp;
    try {
      while (id != ScreenId::kExit) {
        id = RunScreen(id, app);
        // A screen that returns counts as progress too, even if it read no key.
        heartbeat.fetch_add(1);
        if (!keys.failure.empty()) break;
      }
    } catch (const testing::KeysExhausted&) {
    }
    // This stands after the catch because a failure noted inside a screen may reach here by
    // exhausted keys instead of the break above.
    if (!keys.failure.empty()) {
      // ADD_FAILURE does not return from the test, so the watchdog is still joined; destroying a
      // joinable thread would terminate the process.
      ADD_FAILURE() << keys.failure << "\nreproduce with MESHER_SOAK_SEED=" << seed
                    << " MESHER_SOAK_SEQUENCES=1\nkeys: " << Describe(keys.script) << "\nscreen:\n"
                    << screen.Dump();
      break;
    }
  }
  // The flag must be set before the join, or the join would not end. The watchdog sees it after at
  // most one sleep.
  done = true;
  watchdog.join();
  // The process leaves the folder before it is deleted, and later tests get their old working
  // directory back.
  fs::current_path(previous);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace mesher
