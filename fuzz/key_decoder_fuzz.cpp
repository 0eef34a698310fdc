// The terminal's key decoder over any bytes, with pauses where the input says: every key it
// gives is one whole key the program has codes for, a byte typed on its own is that key, and
// a control sequence is one key or dropped whole, none of its characters taken for a key.
// Input: the first byte sets how often the input pauses (every 1 + b % 16 bytes, a pause as
// long as the Esc delay); the other bytes are the terminal's.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "terminal/key_decoder.h"

namespace mesher::fuzz {
namespace {

void CheckKey(const Key& key) {
  FUZZ_CHECK(key.kind <= KeyKind::kFunction, "a key of no kind");
  FUZZ_CHECK(key.modifiers >= 0 && key.modifiers <= kModShift + kModAlt + kModCtrl + kModMeta,
             "modifiers " + std::to_string(key.modifiers));
  if (key.kind == KeyKind::kCharacter)
    FUZZ_CHECK(key.code >= 0 && key.code < 0x80 && key.modifiers == 0, "character " + std::to_string(key.code));
  if (key.kind == KeyKind::kForeign) FUZZ_CHECK(key.code >= 0 && key.code < 0x200000, "foreign code " + std::to_string(key.code));
  if (key.kind == KeyKind::kFunction) FUZZ_CHECK(key.code >= 1 && key.code <= 20, "F" + std::to_string(key.code));
  FUZZ_CHECK(!KeyLabel(key).empty(), "a key without a name");
  const std::string codes = ProgramKeyCodes(key);
  FUZZ_CHECK(codes.size() <= 1 || (codes.size() == 2 && codes[0] == '\0'),
             "program codes of " + std::to_string(codes.size()) + " characters for " + KeyLabel(key));
}

// Follows a control sequence "Esc [ parameters intermediates final" from outside: after its
// final byte the decoder must be back at rest, having given at most one key for all of it.
class CsiWatch {
 public:
  // Called with each byte before it is fed, and whether the decoder was at rest.
  void Before(unsigned char byte, bool at_rest) {
    if (state_ == kNone) {
      if (at_rest && byte == 0x1b) state_ = kEscape;
      return;
    }
    if (state_ == kEscape) {
      Reset();
      if (byte == '[') state_ = kOpen;
      return;
    }
    if (state_ == kOpen && bytes_ == 0 && byte == '[') {  // the Linux console's "Esc [ [": not followed
      state_ = kNone;
      return;
    }
    if ((byte >= 0x40 && byte <= 0x7e) || byte == '$') {  // rxvt ends its Shift forms with "$"
      state_ = kFinal;
    } else if (byte >= 0x20 && byte <= 0x3f) {
      ++bytes_;
    } else {
      Reset();  // a control or a byte outside ASCII inside a sequence: no rule here
    }
  }
  void After(std::size_t keys, bool pending) {
    if (state_ == kOpen || state_ == kFinal) keys_ += keys;
    if (state_ != kFinal) return;
    FUZZ_CHECK(!pending, "a control sequence still open after its final byte");
    FUZZ_CHECK(keys_ <= 1, "a control sequence gave " + std::to_string(keys_) + " keys");
    Reset();
  }
  void Reset() {
    state_ = kNone;
    bytes_ = 0;
    keys_ = 0;
  }

 private:
  enum { kNone, kEscape, kOpen, kFinal } state_ = kNone;
  std::size_t bytes_ = 0, keys_ = 0;
};

}  // namespace
}  // namespace mesher::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mesher;
  using namespace mesher::fuzz;
  if (size == 0) return 0;
  const std::size_t pause_every = 1 + data[0] % 16;
  KeyDecoder decoder;
  CsiWatch csi;
  std::vector<Key> keys;
  std::size_t total = 0;
  auto pause = [&] {
    keys.clear();
    decoder.Pause(keys);
    for (const Key& k : keys) CheckKey(k);
    FUZZ_CHECK(keys.size() <= 2, "a pause gave " + std::to_string(keys.size()) + " keys");
    total += keys.size();
    FUZZ_CHECK(!decoder.Pending(), "a sequence still open after a pause");
    csi.Reset();
    // At rest: the next plain character is that key at once.
    keys.clear();
    decoder.Feed('Z', keys);
    FUZZ_CHECK(keys.size() == 1 && keys[0] == (Key{KeyKind::kCharacter, 'Z', 0}), "a character after a pause is lost");
  };
  for (std::size_t i = 1; i < size; ++i) {
    const unsigned char byte = data[i];
    const bool at_rest = !decoder.Pending();
    csi.Before(byte, at_rest);
    keys.clear();
    decoder.Feed(byte, keys);
    for (const Key& k : keys) CheckKey(k);
    FUZZ_CHECK(keys.size() <= 2, "one byte gave " + std::to_string(keys.size()) + " keys");
    total += keys.size();
    FUZZ_CHECK(total <= i, "more keys than bytes");
    if (at_rest && byte != 0x1b && byte < 0x80) {
      // A byte typed on its own is its own key, whole.
      FUZZ_CHECK(keys.size() == 1 && keys[0] == (Key{KeyKind::kCharacter, byte, 0}) && !decoder.Pending(),
                 "byte " + std::to_string(byte) + " at rest is not its key");
    }
    csi.After(keys.size(), decoder.Pending());
    if (i % pause_every == 0) pause();
  }
  pause();
  return 0;
}
