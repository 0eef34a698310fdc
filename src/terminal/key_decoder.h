// The keyboard as the terminal sends it: bytes in, whole keys out. The escape sequences of the
// cursor, editing and function keys are read the same way whatever terminal type is set, as
// xterm, tmux, screen, the Linux console, the VT220 and rxvt send them; any other complete
// control sequence is dropped whole, so none of its characters is taken for a key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mesher {

enum class KeyKind : std::uint8_t {
  kCharacter,  // an ASCII character or control code, in `code`
  kForeign,    // a character outside ASCII (a UTF-8 sequence or a stray byte), code point in `code`
  kUp, kDown, kRight, kLeft,
  kHome, kEnd, kInsert, kDelete, kPgUp, kPgDn,
  kBegin,      // the keypad's middle key
  kBackTab,    // Shift-Tab
  kFunction,   // F1.. F20, the number in `code`
};

// Modifier bits, as xterm counts them in its parameter (the parameter is these bits plus 1).
constexpr int kModShift = 1;
constexpr int kModAlt = 2;
constexpr int kModCtrl = 4;
constexpr int kModMeta = 8;

struct Key {
  KeyKind kind = KeyKind::kCharacter;
  int code = 0;
  int modifiers = 0;
  bool operator==(const Key&) const = default;
};

// A short readable name, for messages: "x", "Ctrl-A", "Shift-Up", "F12", "U+00E9".
std::string KeyLabel(const Key& key);

// The single character given for a key that no screen uses and that has no code of its own
// (a letter outside ASCII, Shift with a cursor key, Shift-Tab, F13 and above): menus refuse it
// with the bell, the typed line and the viewer pass it over.
constexpr int kKeyUnused = 255;

// The program's codes for a key: one character, or character 0 followed by the scan code of the
// PC keyboard (Ctrl and Alt forms and F11, F12 included); "" for nothing.
std::string ProgramKeyCodes(const Key& key);

class KeyDecoder {
 public:
  // Takes the next byte from the terminal and appends the keys it completes.
  void Feed(unsigned char byte, std::vector<Key>& out);
  // The input has paused for the Esc delay: a sequence still open ends here. A lone Esc is the
  // Esc key; Esc and "[" or "O" alone are Esc and that character (Alt with it); a control
  // sequence cut short is dropped; an unfinished UTF-8 character is one foreign key.
  void Pause(std::vector<Key>& out);
  // True while a sequence is open: the rest is waited for at most the Esc delay.
  bool Pending() const { return state_ != State::kGround; }

 private:
  enum class State : std::uint8_t { kGround, kEscape, kCsi, kSs3, kLinuxFunction, kUtf8 };
  void Ground(unsigned char byte, std::vector<Key>& out);
  void FinishCsi(unsigned char final_byte, std::vector<Key>& out);
  void FinishSs3(unsigned char final_byte, std::vector<Key>& out);
  void Reset();

  static constexpr int kMaxParams = 4;
  State state_ = State::kGround;
  int params_[kMaxParams] = {};
  int param_count_ = 0;    // parameters started so far (0 when no parameter byte came)
  bool odd_ = false;       // a private marker, an intermediate or too many parameters
  bool any_bytes_ = false;  // anything after "Esc [" or "Esc O"
  int utf8_code_ = 0;
  int utf8_needed_ = 0;
};

}  // namespace mesher
