// The key codes the screens read and the keyboard interface they read them from.
#pragma once

#include <string>

namespace mesher {

// Key codes: one character per key; keys that produce two characters (arrows, pages,
// function keys) deliver 0 and then their scan code to two successive reads.
constexpr int kKeyEnter = 13;
constexpr int kKeyBackspace = 8;
constexpr int kKeyEsc = 27;
constexpr int kScanPgUp = 73;
constexpr int kScanPgDn = 81;
constexpr int kScanUp = 72;
constexpr int kScanDown = 80;
constexpr int kScanLeft = 75;
constexpr int kScanRight = 77;
constexpr int kScanHome = 71;
constexpr int kScanEnd = 79;
constexpr int kScanInsert = 82;
constexpr int kScanDelete = 83;
constexpr int kScanF1 = 59;  // F1..F10 are 59..68

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Waits for the next character (0..255) without echo.
  virtual int ReadKey() = 0;
  // Returns at once: empty when no key is waiting, else one character, or 0 and the scan code.
  virtual std::string PollKey() = 0;
};

}  // namespace mesher
