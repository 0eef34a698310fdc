#include "rating/method.h"

namespace mesher {

namespace {

constexpr const char* kMethodNames[kMethodCount] = {"agma218", "agma2001", "iso6336"};

}  // namespace

const char* MethodName(MethodId id) { return kMethodNames[static_cast<int>(id)]; }

std::optional<MethodId> MethodNamed(std::string_view name) {
  for (int k = 0; k < kMethodCount; ++k)
    if (name == kMethodNames[k]) return static_cast<MethodId>(k);
  return std::nullopt;
}

}  // namespace mesher
