#include "terminal/key_decoder.h"

#include <cstdio>

#include "ui/keys.h"
#include "ui/screen.h"

namespace mesher {

namespace {

Key Char(int code) { return Key{KeyKind::kCharacter, code, 0}; }
Key Named(KeyKind kind, int modifiers) { return Key{kind, 0, modifiers}; }
Key Function(int number, int modifiers) { return Key{KeyKind::kFunction, number, modifiers}; }

// The modifier bits of an xterm modifier parameter (1 or none: no modifier); -1 when it is none
// that xterm sends.
int ModifierBits(int parameter) {
  if (parameter <= 1) return 0;
  if (parameter > 16) return -1;
  return parameter - 1;
}

// The key of a "CSI n ~" number: the VT220 editing keypad, rxvt's Home and End, and the
// function keys with the gaps the VT220 left in their numbering.
bool NumberedKey(int n, int modifiers, Key& key) {
  switch (n) {
    case 1: case 7: key = Named(KeyKind::kHome, modifiers); return true;
    case 2: key = Named(KeyKind::kInsert, modifiers); return true;
    case 3: key = Named(KeyKind::kDelete, modifiers); return true;
    case 4: case 8: key = Named(KeyKind::kEnd, modifiers); return true;
    case 5: key = Named(KeyKind::kPgUp, modifiers); return true;
    case 6: key = Named(KeyKind::kPgDn, modifiers); return true;
    default: break;
  }
  struct Range { int first_code, last_code, first_key; };
  static constexpr Range kFunctionRanges[] = {
      {11, 15, 1}, {17, 21, 6}, {23, 26, 11}, {28, 29, 15}, {31, 34, 17},
  };
  for (const Range& r : kFunctionRanges) {
    if (n >= r.first_code && n <= r.last_code) {
      key = Function(r.first_key + (n - r.first_code), modifiers);
      return true;
    }
  }
  return false;
}

// The key of a final letter that both CSI and SS3 use: cursor keys, Home, End, the keypad's
// middle key and F1 to F4.
bool LetterKey(unsigned char final_byte, int modifiers, Key& key) {
  switch (final_byte) {
    case 'A': key = Named(KeyKind::kUp, modifiers); return true;
    case 'B': key = Named(KeyKind::kDown, modifiers); return true;
    case 'C': key = Named(KeyKind::kRight, modifiers); return true;
    case 'D': key = Named(KeyKind::kLeft, modifiers); return true;
    case 'E': key = Named(KeyKind::kBegin, modifiers); return true;
    case 'F': key = Named(KeyKind::kEnd, modifiers); return true;
    case 'H': key = Named(KeyKind::kHome, modifiers); return true;
    case 'P': case 'Q': case 'R': case 'S': key = Function(final_byte - 'P' + 1, modifiers); return true;
    default: return false;
  }
}

// rxvt's lower-case cursor letters: Shift after CSI, Ctrl after SS3.
bool RxvtArrow(unsigned char final_byte, int modifiers, Key& key) {
  static constexpr KeyKind kArrows[] = {KeyKind::kUp, KeyKind::kDown, KeyKind::kRight, KeyKind::kLeft};
  if (final_byte < 'a' || final_byte > 'd') return false;
  key = Named(kArrows[final_byte - 'a'], modifiers);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Decoding

void KeyDecoder::Reset() {
  state_ = State::kGround;
  for (int& p : params_) p = 0;
  param_count_ = 0;
  odd_ = false;
  any_bytes_ = false;
  utf8_code_ = 0;
  utf8_needed_ = 0;
}

void KeyDecoder::Ground(unsigned char byte, std::vector<Key>& out) {
  if (byte == kKeyEsc) {
    state_ = State::kEscape;
  } else if (byte < 0x80) {
    out.push_back(Char(byte));
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    // The lead byte of a UTF-8 character and how many continuation bytes it announces.
    state_ = State::kUtf8;
    utf8_needed_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    utf8_code_ = byte & (byte < 0xE0 ? 0x1F : byte < 0xF0 ? 0x0F : 0x07);
  } else {
    out.push_back(Key{KeyKind::kForeign, byte, 0});  // a byte that starts no UTF-8 character
  }
}

void KeyDecoder::Feed(unsigned char byte, std::vector<Key>& out) {
  switch (state_) {
    case State::kGround:
      Ground(byte, out);
      return;

    case State::kEscape:
      if (byte == '[') {
        Reset();
        state_ = State::kCsi;
      } else if (byte == 'O') {
        Reset();
        state_ = State::kSs3;
      } else {
        // Esc, and then whatever came with it (Alt with a key sends Esc first).
        out.push_back(Char(kKeyEsc));
        Reset();
        Ground(byte, out);
      }
      return;

    case State::kUtf8:
      if (byte >= 0x80 && byte <= 0xBF) {
        utf8_code_ = (utf8_code_ << 6) | (byte & 0x3F);
        if (--utf8_needed_ == 0) {
          out.push_back(Key{KeyKind::kForeign, utf8_code_, 0});
          Reset();
        }
        return;
      }
      out.push_back(Key{KeyKind::kForeign, utf8_code_, 0});  // cut short: still one key
      Reset();
      Ground(byte, out);
      return;

    case State::kLinuxFunction:
      // The Linux console's F1 to F5: "Esc [ [" and A to E.
      if (byte >= 0x40 && byte <= 0x7E) {
        if (byte >= 'A' && byte <= 'E') out.push_back(Function(byte - 'A' + 1, 0));
        Reset();
      } else {
        Reset();
        Ground(byte, out);
      }
      return;

    case State::kCsi:
    case State::kSs3:
      break;
  }

  // Inside a control sequence: parameters, intermediates, then one final byte.
  if (byte < 0x20 || byte >= 0x7F) {
    // Not part of any sequence: what came so far is dropped and this byte stands on its own.
    Reset();
    Ground(byte, out);
    return;
  }
  const bool first = !any_bytes_;
  any_bytes_ = true;
  if (byte >= '0' && byte <= '9') {
    if (param_count_ == 0) param_count_ = 1;
    if (param_count_ <= kMaxParams) {
      int& p = params_[param_count_ - 1];
      p = p >= 10000 ? p : p * 10 + (byte - '0');
    }
    return;
  }
  if (byte == ';') {
    if (param_count_ == 0) param_count_ = 1;
    ++param_count_;
    if (param_count_ > kMaxParams) odd_ = true;
    return;
  }
  if (byte >= 0x3A && byte <= 0x3F) {  // ':' sub-parameters and the private markers < = > ?
    odd_ = true;
    return;
  }
  if (state_ == State::kCsi && first && byte == '[') {
    state_ = State::kLinuxFunction;
    return;
  }
  if (byte < 0x40 && !(state_ == State::kCsi && byte == '$')) {
    odd_ = true;  // an intermediate byte; rxvt's "$" ends its Shift forms instead
    return;
  }
  if (state_ == State::kCsi) {
    FinishCsi(byte, out);
  } else {
    FinishSs3(byte, out);
  }
  Reset();
}

void KeyDecoder::FinishCsi(unsigned char final_byte, std::vector<Key>& out) {
  if (odd_) return;
  Key key;
  switch (final_byte) {
    case '~': case '^': case '$': case '@': {
      if (param_count_ < 1 || param_count_ > 2) return;
      int modifiers = 0;
      if (final_byte == '~') {
        modifiers = param_count_ == 2 ? ModifierBits(params_[1]) : 0;
      } else {
        if (param_count_ != 1) return;
        modifiers = final_byte == '^' ? kModCtrl : final_byte == '$' ? kModShift : kModCtrl | kModShift;
      }
      if (modifiers < 0 || !NumberedKey(params_[0], modifiers, key)) return;
      out.push_back(key);
      return;
    }
    default:
      break;
  }
  // A letter: no parameter, "1", or "1;m" with the modifier parameter m.
  int modifiers = 0;
  if (param_count_ == 1) {
    modifiers = ModifierBits(params_[0]);
  } else if (param_count_ == 2) {
    if (params_[0] > 1) return;
    modifiers = ModifierBits(params_[1]);
  } else if (param_count_ > 2) {
    return;
  }
  if (modifiers < 0) return;
  if (final_byte == 'G') {
    out.push_back(Named(KeyKind::kBegin, modifiers));  // the Linux console's keypad 5
  } else if (final_byte == 'Z') {
    out.push_back(Named(KeyKind::kBackTab, modifiers));
  } else if (LetterKey(final_byte, modifiers, key) || RxvtArrow(final_byte, modifiers | kModShift, key)) {
    out.push_back(key);
  }
}

void KeyDecoder::FinishSs3(unsigned char final_byte, std::vector<Key>& out) {
  if (odd_ || param_count_ > 2) return;
  // Old xterms put the modifier alone after SS3 ("Esc O 2 P"); newer ones write "1;2".
  const int modifiers = ModifierBits(param_count_ == 2 ? params_[1] : params_[0]);
  if (modifiers < 0) return;
  Key key;
  if (LetterKey(final_byte, modifiers, key) || RxvtArrow(final_byte, modifiers | kModCtrl, key)) {
    out.push_back(key);
    return;
  }
  // The numeric keypad in its application mode gives the characters on its keys.
  if (final_byte == 'M') {
    out.push_back(Char(kKeyEnter));
  } else if (final_byte == 'X') {
    out.push_back(Char('='));
  } else if (final_byte >= 'j' && final_byte <= 'y') {
    static constexpr char kKeypad[] = "*+,-./0123456789";
    out.push_back(Char(kKeypad[final_byte - 'j']));
  }
}

void KeyDecoder::Pause(std::vector<Key>& out) {
  switch (state_) {
    case State::kGround:
      break;
    case State::kEscape:
      out.push_back(Char(kKeyEsc));
      break;
    case State::kCsi:
    case State::kSs3:
      if (!any_bytes_) {
        out.push_back(Char(kKeyEsc));
        out.push_back(Char(state_ == State::kCsi ? '[' : 'O'));
      }
      break;
    case State::kLinuxFunction:
      break;
    case State::kUtf8:
      out.push_back(Key{KeyKind::kForeign, utf8_code_, 0});
      break;
  }
  Reset();
}

// ---------------------------------------------------------------------------------------------
// Program codes

namespace {

std::string Extended(int scan) { return std::string{'\0', static_cast<char>(scan)}; }
std::string Single(int code) { return std::string(1, static_cast<char>(code)); }

// The PC keyboard's scan codes of a cursor or editing key: plain, with Ctrl, with Alt
// (0: the keyboard has none).
struct ScanTriple { int plain, ctrl, alt; };

ScanTriple CursorScans(KeyKind kind) {
  switch (kind) {
    case KeyKind::kUp: return {kScanUp, 141, 152};
    case KeyKind::kDown: return {kScanDown, 145, 160};
    case KeyKind::kRight: return {kScanRight, 116, 157};
    case KeyKind::kLeft: return {kScanLeft, 115, 155};
    case KeyKind::kHome: return {kScanHome, 119, 151};
    case KeyKind::kEnd: return {kScanEnd, 117, 159};
    case KeyKind::kPgUp: return {kScanPgUp, 132, 153};
    case KeyKind::kPgDn: return {kScanPgDn, 118, 161};
    case KeyKind::kInsert: return {kScanInsert, 146, 162};
    case KeyKind::kDelete: return {kScanDelete, 147, 163};
    case KeyKind::kBegin: return {76, 143, 0};
    default: return {0, 0, 0};
  }
}

int FunctionScan(int number, int modifiers) {
  if (number < 1 || number > 12) return 0;
  if (number <= 10) {
    const int index = number - 1;
    switch (modifiers) {
      case 0: return kScanF1 + index;
      case kModShift: return 84 + index;
      case kModCtrl: return 94 + index;
      case kModAlt: return 104 + index;
      default: return 0;
    }
  }
  const int index = number - 11;
  switch (modifiers) {
    case 0: return 133 + index;
    case kModShift: return 135 + index;
    case kModCtrl: return 137 + index;
    case kModAlt: return 139 + index;
    default: return 0;
  }
}

}  // namespace

std::string ProgramKeyCodes(const Key& key) {
  switch (key.kind) {
    case KeyKind::kCharacter:
      if (key.code == '\r' || key.code == '\n') return Single(kKeyEnter);
      if (key.code == 127 || key.code == 8) return Single(kKeyBackspace);
      if (key.code <= 0 || key.code > 127) return Single(kKeyUnused);  // Ctrl-Space sends 0
      return Single(key.code);
    case KeyKind::kForeign:
    case KeyKind::kBackTab:
      return Single(kKeyUnused);
    case KeyKind::kFunction: {
      const int scan = FunctionScan(key.code, key.modifiers);
      return scan != 0 ? Extended(scan) : Single(kKeyUnused);
    }
    default:
      break;
  }
  const ScanTriple scans = CursorScans(key.kind);
  const int scan = key.modifiers == 0          ? scans.plain
                   : key.modifiers == kModCtrl ? scans.ctrl
                   : key.modifiers == kModAlt  ? scans.alt
                                               : 0;
  return scan != 0 ? Extended(scan) : Single(kKeyUnused);
}

std::string KeyLabel(const Key& key) {
  std::string prefix;
  if (key.modifiers & kModShift) prefix += "Shift-";
  if (key.modifiers & kModAlt) prefix += "Alt-";
  if (key.modifiers & kModCtrl) prefix += "Ctrl-";
  if (key.modifiers & kModMeta) prefix += "Meta-";
  switch (key.kind) {
    case KeyKind::kCharacter:
      if (key.code == ' ') return prefix + "Space";
      if (key.code == '\r') return prefix + "Enter";
      if (key.code == '\t') return prefix + "Tab";
      if (key.code == kKeyEsc) return prefix + "Esc";
      if (key.code == 127) return prefix + "DEL";
      if (key.code >= 0 && key.code < 32) return prefix + "Ctrl-" + static_cast<char>(key.code + 64);
      return prefix + static_cast<char>(key.code);
    case KeyKind::kForeign: {
      char text[16];
      std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(key.code));
      return prefix + text;
    }
    case KeyKind::kUp: return prefix + "Up";
    case KeyKind::kDown: return prefix + "Down";
    case KeyKind::kRight: return prefix + "Right";
    case KeyKind::kLeft: return prefix + "Left";
    case KeyKind::kHome: return prefix + "Home";
    case KeyKind::kEnd: return prefix + "End";
    case KeyKind::kInsert: return prefix + "Insert";
    case KeyKind::kDelete: return prefix + "Delete";
    case KeyKind::kPgUp: return prefix + "PgUp";
    case KeyKind::kPgDn: return prefix + "PgDn";
    case KeyKind::kBegin: return prefix + "Begin";
    case KeyKind::kBackTab: return prefix + "BackTab";
    case KeyKind::kFunction: return prefix + "F" + std::to_string(key.code);
  }
  return prefix + "?";
}

}  // namespace mesher
