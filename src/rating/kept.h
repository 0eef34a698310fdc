// A value worked out from a few single-precision inputs, kept for the last inputs of a thread
// (compared by their bits, so that -0, +0 and every NaN stay apart): a sweep that does not move
// them works the value out once. One per thread, so that sweeps on several threads share none.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace mesher {

template <typename Value, std::size_t N>
class KeptForLastInputs {
 public:
  // The value for `inputs`: `work()` returns it when they differ from the last ones.
  template <typename Work>
  const Value& Get(const std::array<float, N>& inputs, Work work) {
    return Fill(inputs, [&](Value& value) { value = work(); });
  }
  // The same, `fill(value)` working it out into the kept value in place (no copy of a large one).
  template <typename Filler>
  const Value& Fill(const std::array<float, N>& inputs, Filler fill) {
    std::array<std::uint32_t, N> bits;
    for (std::size_t k = 0; k < N; ++k) bits[k] = std::bit_cast<std::uint32_t>(inputs[k]);
    if (!valid_ || bits != bits_) {
      fill(value_);
      bits_ = bits;
      valid_ = true;
    }
    return value_;
  }

 private:
  bool valid_ = false;
  std::array<std::uint32_t, N> bits_{};
  Value value_{};
};

}  // namespace mesher
