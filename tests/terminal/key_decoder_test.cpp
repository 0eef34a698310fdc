// The key decoder: the sequences each common terminal sends, read as the keys they are or
// dropped whole; what the program is given for each key; and the decoded keys driving the
// menus and a typed line as a user would press them.
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ui/screen.h"
#include "support/harness.h"

namespace mesher {
namespace {

using testing::Harness;

// All keys of a byte string, with the pause after it that ends an open sequence.
std::vector<Key> Decode(const std::string& bytes) {
  // Each call starts a new decoder, so a sequence left open by one case cannot run into the next.
  KeyDecoder decoder;
  std::vector<Key> keys;
  // The loop variable is unsigned so that bytes from 0x80 up reach the decoder as 128 to 255, not
  // as negative numbers where char is signed. One byte may add no key or more than one: the z of
  // "\xc3z" adds both the broken character and itself.
  for (unsigned char b : bytes) decoder.Feed(b, keys);
  // An Esc has to wait for the byte after it, since "\x1b[A" is one key but "\x1bx" is two. The
  // pause settles that wait: a lone Esc becomes a key, and "\x1b[1;" is given up.
  decoder.Pause(keys);
  return keys;
}

// Gives the keys as one text, in order and parted by single spaces, as in "Esc Up". An empty list
// becomes "(dropped)", so a table row can expect "no key at all" in the same field as any other
// result.
std::string Labels(const std::vector<Key>& keys) {
  std::string out;
  for (const Key& k : keys) out += (out.empty() ? "" : " ") + KeyLabel(k);
  return out.empty() ? "(dropped)" : out;
}

// The braces build a string of two characters, the first of them NUL; from a C string literal the
// NUL would end the text. Ext(68) holds the bytes 0 and 68.
std::string Ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }
// The count of one keeps the character even when the code is 0, where a C string would come out
// empty.
std::string Single(int code) { return std::string(1, static_cast<char>(code)); }

// One row of the sequence table. The terminal type and the key pressed serve only the failure
// message; the decoder is given the bytes alone, so two rows with the same bytes must expect the
// same keys.
struct SequenceCase {
  const char* term;   // the terminal type that sends it
  const char* what;   // the key pressed
  // A hex escape in a literal takes in every hex digit that follows it. "\x1bOA" is right because
  // O is not one, but an Esc followed by a digit or a letter from a to f needs the literal split
  // in two.
  std::string bytes;
  const char* keys;   // the keys read, or "(dropped)"
};

// What xterm, tmux, screen, the Linux console, the VT220 and rxvt send, whatever TERM says.
const SequenceCase kSequences[] = {
    {"xterm-256color", "Home", "\x1bOH", "Home"},
    {"xterm-256color", "Home, normal cursor mode", "\x1b[H", "Home"},
    {"xterm-256color", "End", "\x1bOF", "End"},
    {"xterm-256color", "End, normal cursor mode", "\x1b[F", "End"},
    {"xterm-256color", "Insert", "\x1b[2~", "Insert"},
    {"xterm-256color", "Delete", "\x1b[3~", "Delete"},
    {"xterm-256color", "PgUp", "\x1b[5~", "PgUp"},
    {"xterm-256color", "PgDn", "\x1b[6~", "PgDn"},
    {"xterm-256color", "Up", "\x1bOA", "Up"},
    {"xterm-256color", "Down, normal cursor mode", "\x1b[B", "Down"},
    {"xterm-256color", "keypad 5", "\x1b[E", "Begin"},
    {"xterm-256color", "F1", "\x1bOP", "F1"},
    {"xterm-256color", "F4", "\x1bOS", "F4"},
    {"xterm-256color", "F5", "\x1b[15~", "F5"},
    {"xterm-256color", "F10", "\x1b[21~", "F10"},
    {"xterm-256color", "F11", "\x1b[23~", "F11"},
    {"xterm-256color", "F12", "\x1b[24~", "F12"},
    {"xterm-256color", "Shift-Up", "\x1b[1;2A", "Shift-Up"},
    {"xterm-256color", "Ctrl-End", "\x1b[1;5F", "Ctrl-End"},
    {"xterm-256color", "Alt-PgDn", "\x1b[6;3~", "Alt-PgDn"},
    {"xterm-256color", "Shift-F1", "\x1b[1;2P", "Shift-F1"},
    {"xterm-256color", "Ctrl-F12", "\x1b[24;5~", "Ctrl-F12"},
    {"xterm-256color", "Ctrl-Alt-Shift-Meta-Left", "\x1b[1;16D", "Shift-Alt-Ctrl-Meta-Left"},
    {"xterm-256color", "Shift-F1 of an old xterm", "\x1bO2P", "Shift-F1"},
    {"xterm-256color", "keypad Enter, application mode", "\x1bOM", "Enter"},
    {"xterm-256color", "keypad 7, application mode", "\x1bOw", "7"},
    {"xterm-256color", "keypad minus, application mode", "\x1bOm", "-"},
    {"xterm-256color", "focus in", "\x1b[I", "(dropped)"},
    {"xterm-256color", "start of a paste", "\x1b[200~", "(dropped)"},
    {"xterm-256color", "device attributes report", "\x1b[?1;2c", "(dropped)"},
    {"xterm-256color", "mouse report", "\x1b[<0;10;5M", "(dropped)"},
    {"xterm-256color", "Ctrl-Tab, other keys modified", "\x1b[27;5;9~", "(dropped)"},
    {"xterm-256color", "Ctrl-a, fixterms form", "\x1b[97;5u", "(dropped)"},
    {"xterm-256color", "cursor position report", "\x1b[24;80R", "(dropped)"},
    {"xterm-256color", "a modifier no key has", "\x1b[1;17A", "(dropped)"},
    {"xterm-256color", "Alt-x", "\x1bx", "Esc x"},
    {"xterm-256color", "Alt-Up, Esc first", "\x1b\x1b[A", "Esc Up"},

    {"tmux-256color", "Home", "\x1b[1~", "Home"},
    {"tmux-256color", "End", "\x1b[4~", "End"},
    {"tmux-256color", "Insert", "\x1b[2~", "Insert"},
    {"tmux-256color", "Delete", "\x1b[3~", "Delete"},
    {"tmux-256color", "PgDn", "\x1b[6~", "PgDn"},
    {"tmux-256color", "Up", "\x1bOA", "Up"},
    {"tmux-256color", "F1", "\x1bOP", "F1"},
    {"tmux-256color", "F12", "\x1b[24~", "F12"},
    {"tmux-256color", "Shift-Up", "\x1b[1;2A", "Shift-Up"},
    {"tmux-256color", "Ctrl-Home", "\x1b[1;5H", "Ctrl-Home"},
    {"tmux-256color", "Shift-F12", "\x1b[24;2~", "Shift-F12"},
    {"tmux-256color", "Shift-Tab", "\x1b[Z", "BackTab"},

    {"screen", "Home", "\x1b[1~", "Home"},
    {"screen", "End", "\x1b[4~", "End"},
    {"screen", "Up", "\x1bOA", "Up"},
    {"screen", "F1", "\x1bOP", "F1"},
    {"screen", "F12", "\x1b[24~", "F12"},
    {"screen", "Shift-Up", "\x1b[1;2A", "Shift-Up"},

    {"linux", "Home", "\x1b[1~", "Home"},
    {"linux", "End", "\x1b[4~", "End"},
    {"linux", "Insert", "\x1b[2~", "Insert"},
    {"linux", "Delete", "\x1b[3~", "Delete"},
    {"linux", "Up", "\x1b[A", "Up"},
    {"linux", "F1", "\x1b[[A", "F1"},
    {"linux", "F5", "\x1b[[E", "F5"},
    {"linux", "F6", "\x1b[17~", "F6"},
    {"linux", "F12", "\x1b[24~", "F12"},
    {"linux", "Shift-F1", "\x1b[25~", "F13"},
    {"linux", "Shift-F8", "\x1b[34~", "F20"},
    {"linux", "keypad 5", "\x1b[G", "Begin"},
    {"linux", "no such function key", "\x1b[[Z", "(dropped)"},

    {"vt220", "Find", "\x1b[1~", "Home"},
    {"vt220", "Select", "\x1b[4~", "End"},
    {"vt220", "Insert Here", "\x1b[2~", "Insert"},
    {"vt220", "Remove", "\x1b[3~", "Delete"},
    {"vt220", "Prev Screen", "\x1b[5~", "PgUp"},
    {"vt220", "Next Screen", "\x1b[6~", "PgDn"},
    {"vt220", "PF1", "\x1bOP", "F1"},
    {"vt220", "PF4", "\x1bOS", "F4"},
    {"vt220", "F6", "\x1b[17~", "F6"},
    {"vt220", "F14", "\x1b[26~", "F14"},
    {"vt220", "Help", "\x1b[28~", "F15"},
    {"vt220", "Do", "\x1b[29~", "F16"},
    {"vt220", "F20", "\x1b[34~", "F20"},
    {"vt220", "Up", "\x1b[A", "Up"},
    {"vt220", "keypad 0, application mode", "\x1bOp", "0"},
    {"vt220", "an unknown key number", "\x1b[9~", "(dropped)"},

    {"rxvt", "Home", "\x1b[7~", "Home"},
    {"rxvt", "End", "\x1b[8~", "End"},
    {"rxvt", "F1", "\x1b[11~", "F1"},
    {"rxvt", "Shift-Up", "\x1b[a", "Shift-Up"},
    {"rxvt", "Ctrl-Up", "\x1bOa", "Ctrl-Up"},
    {"rxvt", "Shift-Home", "\x1b[7$", "Shift-Home"},
    {"rxvt", "Ctrl-Home", "\x1b[7^", "Ctrl-Home"},
    {"rxvt", "Ctrl-Shift-Delete", "\x1b[3@", "Shift-Ctrl-Delete"},
    {"rxvt", "Ctrl-F2", "\x1b[12^", "Ctrl-F2"},
};

// Comparing the joined labels checks the number and order of the keys as well as their names. In
// the modifier parameter, one is added to the sum of Shift 1, Alt 2, Ctrl 4 and Meta 8: "1;5F" is
// Ctrl-End, "1;16D" carries all four, and 17 is beyond them, so that sequence is dropped.
TEST(KeyDecoder, ReadsWhatEachTerminalSendsOrDropsItWhole) {
  for (const SequenceCase& c : kSequences) {
    EXPECT_EQ(Labels(Decode(c.bytes)), c.keys) << c.term << ": " << c.what;
  }
}

// Keys run together as a fast typist or a paste sends them: each sequence ends exactly where
// the next key begins.
TEST(KeyDecoder, KeysRunTogetherAreReadOneByOne) {
  // The seed is fixed and the standard fixes the generator's output, so a failing round number
  // names the same bytes on every run. Plain remainders are used below because the library's
  // distributions may differ between implementations.
  std::mt19937 random(20240612);
  std::vector<const SequenceCase*> keys;
  // A space in the expected label marks a row that reads as two keys, here "Esc x" and "Esc Up".
  // The pointers stay valid because the table is a constant of the whole file.
  for (const SequenceCase& c : kSequences) {
    // Alt with a key is Esc and the key only when it is the last byte: skip those here.
    if (std::string(c.keys).find(' ') == std::string::npos) keys.push_back(&c);
  }
  // Every round goes through Decode and so through a decoder of its own; only the keys within a
  // round can affect one another.
  for (int round = 0; round < 200; ++round) {
    std::string bytes, expected;
    const int count = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) {
      // About one key in three is a plain letter. Letters show up a wrong end at once: a sequence
      // read too far swallows the letter after it, and one ended too early leaves characters that
      // were not expected.
      if (random() % 3 == 0) {
        const char ch = static_cast<char>('a' + random() % 26);
        bytes += ch;
        expected += (expected.empty() ? "" : " ") + std::string(1, ch);
        continue;
      }
      const SequenceCase& c = *keys[random() % keys.size()];
      bytes += c.bytes;
      // A dropped sequence puts its bytes in the stream but nothing in the expectation, so the
      // decoder still has to find its end: "\x1b[I" followed by k must read as just k.
      if (std::string(c.keys) != "(dropped)") expected += (expected.empty() ? "" : " ") + std::string(c.keys);
    }
    // A round may consist of dropped sequences alone. The expectation is then empty, while Labels
    // answers "(dropped)", so the two are brought into line here.
    EXPECT_EQ(Labels(Decode(bytes)), expected.empty() ? "(dropped)" : expected) << "round " << round;
  }
}

// Like a row of the sequence table, but for input that belongs to no particular terminal.
// Ctrl-Space is built with a count because the literal "\0" would make an empty string.
struct MechanicsCase {
  const char* name;
  std::string bytes;
  const char* keys;
};

// A foreign character is labelled with its code point: C3 A9 gives 3 * 64 + 0x29 = 0xE9. One that
// is cut short keeps the value gathered so far: C3 alone gives 3, and E2 82 gives 2 * 64 + 2 =
// 0x82. A byte that cannot start a character stands for its own value, as 0x80 and 0xFF do.
TEST(KeyDecoder, EscPausesBrokenSequencesAndForeignCharacters) {
  const MechanicsCase kCases[] = {
      {"a lone Esc", "\x1b", "Esc"},
      {"two Esc", "\x1b\x1b", "Esc Esc"},
      {"Alt-[ and Alt-O stay Esc and the character", "\x1b[", "Esc ["},
      {"Alt-O", "\x1bO", "Esc O"},
      {"a sequence cut short is dropped", "\x1b[1;", "(dropped)"},
      {"the Linux console's prefix cut short", "\x1b[[", "(dropped)"},
      {"a new Esc starts over", "\x1b[1\x1b[A", "Up"},
      {"a control byte ends a sequence and counts", "\x1b[2\r", "Enter"},
      {"Tab", "\t", "Tab"},
      {"Ctrl-A", "\x01", "Ctrl-A"},
      {"Ctrl-Space", std::string(1, '\0'), "Ctrl-@"},
      {"DEL", "\x7f", "DEL"},
      {"e acute", "\xc3\xa9", "U+00E9"},
      {"euro sign", "\xe2\x82\xac", "U+20AC"},
      {"a four-byte character", "\xf0\x9f\x98\x80", "U+1F600"},
      {"a stray continuation byte", "\x80", "U+0080"},
      {"a byte that starts nothing", "\xff", "U+00FF"},
      {"a character cut short, then a letter", "\xc3z", "U+0003 z"},
      {"a character cut short by the pause", "\xe2\x82", "U+0082"},
      {"a foreign byte ends a sequence", "\x1b[1\xc3\xa9", "U+00E9"},
      {"a huge key number", "\x1b[99999999999999999999~", "(dropped)"},
      {"too many parameters", "\x1b[1;2;3;4;5;6A", "(dropped)"},
      {"intermediate bytes", "\x1b[1 q", "(dropped)"},
  };
  // Decode adds the closing pause, which is what turns the open "\x1b[" into two keys. In
  // "\x1b[1\x1b[A" no pause comes between, and the second Esc itself throws away what was open.
  for (const MechanicsCase& c : kCases) EXPECT_EQ(Labels(Decode(c.bytes)), c.keys) << c.name;
}

// Feeds the decoder by hand because Decode shows only the final keys, not the state between two
// bytes.
TEST(KeyDecoder, PendingOnlyWhileASequenceIsOpen) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  decoder.Feed('x', keys);
  EXPECT_FALSE(decoder.Pending());
  // The sequence is open from its very first byte: a caller that sees an Esc must already know
  // that more may follow.
  for (unsigned char b : std::string("\x1b[1;5")) {
    decoder.Feed(b, keys);
    EXPECT_TRUE(decoder.Pending());
  }
  // The final letter completes the key, so no pause is needed to get it out.
  decoder.Feed('A', keys);
  EXPECT_FALSE(decoder.Pending());
  // The first byte of a three-byte character opens a wait just as Esc does.
  decoder.Feed(0xE2, keys);
  EXPECT_TRUE(decoder.Pending());
  // The pause must close that wait too. The character comes out as U+0002, the four value bits of
  // 0xE2.
  decoder.Pause(keys);
  EXPECT_FALSE(decoder.Pending());
  // The list was never cleared, so it holds the keys of all the steps above in order.
  EXPECT_EQ(Labels(keys), "x Ctrl-Up U+0002");
}

// ---- What the program is given -------------------------------------------------------------

struct CodesCase {
  // The second member of a key is the character, the code point of a foreign one or the number of
  // a function key, and 0 for the named keys; the third holds the modifiers.
  Key key;
  // One byte for a character or an unused key, or NUL and a scan code for an extended key.
  std::string codes;
};

// A key without a code of its own still gives one kKeyUnused, never an empty string. Character 0
// does so as well, since a bare NUL would read as the first half of an extended key. Function keys
// do not run on evenly: F1 to F10 end at 68, but F11 is 133, and the modified ones have ranges of
// their own.
TEST(ProgramKeyCodes, GivesThePcKeyboardCodes) {
  const CodesCase kCases[] = {
      {{KeyKind::kCharacter, '\r', 0}, Single(kKeyEnter)},
      {{KeyKind::kCharacter, '\n', 0}, Single(kKeyEnter)},
      {{KeyKind::kCharacter, 127, 0}, Single(kKeyBackspace)},
      {{KeyKind::kCharacter, 8, 0}, Single(kKeyBackspace)},
      {{KeyKind::kCharacter, 27, 0}, Single(kKeyEsc)},
      {{KeyKind::kCharacter, '7', 0}, "7"},
      {{KeyKind::kCharacter, '~', 0}, "~"},
      {{KeyKind::kCharacter, '\t', 0}, "\t"},
      {{KeyKind::kCharacter, 1, 0}, Single(1)},
      {{KeyKind::kCharacter, 0, 0}, Single(kKeyUnused)},
      {{KeyKind::kForeign, 0xE9, 0}, Single(kKeyUnused)},
      {{KeyKind::kBackTab, 0, 0}, Single(kKeyUnused)},
      {{KeyKind::kUp, 0, 0}, Ext(kScanUp)},
      {{KeyKind::kDown, 0, 0}, Ext(kScanDown)},
      {{KeyKind::kLeft, 0, 0}, Ext(kScanLeft)},
      {{KeyKind::kRight, 0, 0}, Ext(kScanRight)},
      {{KeyKind::kHome, 0, 0}, Ext(kScanHome)},
      {{KeyKind::kEnd, 0, 0}, Ext(kScanEnd)},
      {{KeyKind::kPgUp, 0, 0}, Ext(kScanPgUp)},
      {{KeyKind::kPgDn, 0, 0}, Ext(kScanPgDn)},
      {{KeyKind::kInsert, 0, 0}, Ext(kScanInsert)},
      {{KeyKind::kDelete, 0, 0}, Ext(kScanDelete)},
      {{KeyKind::kFunction, 1, 0}, Ext(kScanF1)},
      {{KeyKind::kFunction, 10, 0}, Ext(68)},
      {{KeyKind::kFunction, 11, 0}, Ext(133)},
      {{KeyKind::kFunction, 12, 0}, Ext(134)},
      {{KeyKind::kFunction, 1, kModShift}, Ext(84)},
      {{KeyKind::kFunction, 10, kModCtrl}, Ext(103)},
      {{KeyKind::kFunction, 12, kModAlt}, Ext(140)},
      {{KeyKind::kFunction, 13, 0}, Single(kKeyUnused)},
      {{KeyKind::kUp, 0, kModCtrl}, Ext(141)},
      {{KeyKind::kPgDn, 0, kModCtrl}, Ext(118)},
      {{KeyKind::kDelete, 0, kModAlt}, Ext(163)},
      {{KeyKind::kUp, 0, kModShift}, Single(kKeyUnused)},
      {{KeyKind::kEnd, 0, kModCtrl | kModShift}, Single(kKeyUnused)},
  };
  for (const CodesCase& c : kCases) {
    const std::string got = ProgramKeyCodes(c.key);
    // Compared as numbers so that a failure prints NUL and the codes above 127 readably.
    EXPECT_EQ(std::vector<unsigned char>(got.begin(), got.end()),
              std::vector<unsigned char>(c.codes.begin(), c.codes.end()))
        << KeyLabel(c.key);
  }
}

// No modified key, no key beyond the ten function keys and no character outside ASCII gives a
// code that a screen acts on: a digit, Enter, Esc, Backspace, a printable character, or the
// page and arrow codes of the viewer; nor does the scan code of any two-character key read
// as a digit of a menu.
TEST(ProgramKeyCodes, KeysNoScreenUsesNeverLookLikeOnesItDoes) {
  std::vector<Key> keys;
  const KeyKind kNamed[] = {KeyKind::kUp,     KeyKind::kDown,   KeyKind::kRight, KeyKind::kLeft,
                            KeyKind::kHome,   KeyKind::kEnd,    KeyKind::kInsert, KeyKind::kDelete,
                            KeyKind::kPgUp,   KeyKind::kPgDn,   KeyKind::kBegin, KeyKind::kBackTab};
  // Sixteen values cover every combination of four modifier bits, none included, so the unmodified
  // keys are tested here too.
  for (int m = 0; m < 16; ++m) {
    for (KeyKind kind : kNamed) keys.push_back(Key{kind, 0, m});
    // Twenty is the highest function key that the sequences above produce, from "\x1b[34~".
    for (int f = 1; f <= 20; ++f) keys.push_back(Key{KeyKind::kFunction, f, m});
  }
  // Steps of 7 take a sample whose low bytes keep changing. It includes 0x136, which would turn
  // into the digit 6 if a code point were merely cut to one byte.
  for (int code = 0x80; code < 0x3000; code += 7) keys.push_back(Key{KeyKind::kForeign, code, 0});
  const int kViewerScans[] = {kScanPgUp, kScanPgDn, kScanUp, kScanDown};
  for (const Key& key : keys) {
    const std::string codes = ProgramKeyCodes(key);
    // The checks below index the string, so an empty one has to end the test here.
    ASSERT_FALSE(codes.empty()) << KeyLabel(key);
    if (codes.size() == 2) {
      ASSERT_EQ(codes[0], '\0') << KeyLabel(key);
      // Read as unsigned, or a scan code such as 141 would turn negative and slip past the
      // comparisons.
      const int scan = static_cast<unsigned char>(codes[1]);
      EXPECT_FALSE(scan >= '0' && scan <= '9') << KeyLabel(key);
      // Unmodified Up, Down, PgUp and PgDn are the rightful owners of the viewer's codes. With any
      // modifier they must give something else, as Ctrl-Up gives 141.
      const bool plain_cursor = key.modifiers == 0 && (key.kind == KeyKind::kUp || key.kind == KeyKind::kDown ||
                                                       key.kind == KeyKind::kPgUp || key.kind == KeyKind::kPgDn);
      if (!plain_cursor) {
        for (int used : kViewerScans) EXPECT_NE(scan, used) << KeyLabel(key);
      }
    } else {
      ASSERT_EQ(codes.size(), 1u) << KeyLabel(key);
      EXPECT_EQ(static_cast<unsigned char>(codes[0]), kKeyUnused) << KeyLabel(key);
    }
  }
}

// ---- The decoded keys at the screens -------------------------------------------------------

// Types the decoded keys of the bytes on the harness keyboard.
void TypeBytes(Harness& h, const std::string& bytes) {
  // Both steps of the real path are taken: bytes to keys, then keys to program codes. An extended
  // key enters the keyboard as two characters, and a dropped sequence enters nothing.
  for (const Key& key : Decode(bytes)) {
    for (unsigned char c : ProgramKeyCodes(key)) h.keys.Key(c);
  }
}

// Sequences of keys no screen uses here, as each terminal type sends them.
const struct { const char* term; const char* what; std::string bytes; } kUnusedKeys[] = {
    {"tmux-256color", "End", "\x1b[4~"},     {"tmux-256color", "Home", "\x1b[1~"},
    {"xterm-256color", "End", "\x1bOF"},      {"xterm-256color", "Delete", "\x1b[3~"},
    {"screen", "Insert", "\x1b[2~"},          {"linux", "F12", "\x1b[24~"},
    {"linux", "F1", "\x1b[[A"},              {"linux", "Shift-F1", "\x1b[25~"},
    {"xterm-256color", "Shift-Up", "\x1b[1;2A"}, {"vt220", "Do", "\x1b[29~"},
    {"rxvt", "Shift-Up", "\x1b[a"},           {"xterm-256color", "Ctrl-Down", "\x1b[1;5B"},
    {"xterm-256color", "focus in", "\x1b[I"},  {"any", "Tab", "\t"},
    {"any", "Ctrl-A", "\x01"},               {"any", "e acute", "\xc3\xa9"},
};

TEST(DecodedKeys, AtTheMainMenuOnlyRingTheBell) {
  // A run without any key is the reference; every case below must end on the same screen with the
  // same text.
  Harness plain;
  EXPECT_FALSE(plain.Run(ScreenId::kMainMenuRedraw));
  for (const auto& c : kUnusedKeys) {
    // A new harness for each case keeps its bell count and screen apart from those of the others.
    Harness h;
    TypeBytes(h, c.bytes);
    EXPECT_FALSE(h.Run(ScreenId::kMainMenuRedraw)) << c.term << " " << c.what;
    EXPECT_EQ(h.last, plain.last) << c.term << " " << c.what << ": still the main menu";
    EXPECT_EQ(h.Text(), plain.Text()) << c.term << " " << c.what;
    EXPECT_EQ(h.keys.Pending(), 0u);
    // The row is known by its text, so renaming it in the table changes what is expected here. It
    // is the only row that gives no key, and therefore no bell.
    const bool dropped = std::string(c.what) == "focus in";
    if (dropped) {
      EXPECT_EQ(h.screen.BellCount(), 0) << c.term << " " << c.what;
    } else {
      // A key such as End reaches the menu as two characters, so the count is not held to exactly
      // one.
      EXPECT_GE(h.screen.BellCount(), 1) << c.term << " " << c.what;
    }
  }
}

TEST(DecodedKeys, AtAPromptChangeNothing) {
  Harness plain;
  // The reference line is typed but not entered, so that its text and cursor can be compared while
  // it is still being edited.
  plain.keys.Type("12");
  EXPECT_FALSE(plain.Run(ScreenId::kPinionSpeedEntry));
  for (const auto& c : kUnusedKeys) {
    if (std::string(c.what) == "Tab") continue;  // a tab is a character of the typed line
    // Puts the unused key once between the digits and once after them, where a stray character or
    // a moved cursor would show. Both harnesses below get the same typing.
    auto type = [&](Harness& h) {
      h.keys.Type("1");
      TypeBytes(h, c.bytes);
      h.keys.Type("2");
      TypeBytes(h, c.bytes);
    };
    Harness h;
    type(h);
    EXPECT_FALSE(h.Run(ScreenId::kPinionSpeedEntry)) << c.term << " " << c.what;
    EXPECT_EQ(h.Text(), plain.Text()) << c.term << " " << c.what;
    EXPECT_EQ(h.screen.CursorColumn(), plain.screen.CursorColumn()) << c.term << " " << c.what;
    // The same line again, this time entered: the screen could look right while the stored value
    // had picked up something extra.
    Harness entered;
    type(entered);
    entered.keys.Enter();
    EXPECT_FALSE(entered.Run(ScreenId::kPinionSpeedEntry));
    // 12 has an exact float value, so plain equality is enough.
    EXPECT_EQ(entered.state.gear_set.pinion_rpm, 12.0f) << c.term << " " << c.what;
  }
}

}  // namespace
}  // namespace mesher
