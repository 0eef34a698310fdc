// The texts the design file's tests read and edit: a file of the source tree (examples/*.toml),
// one edit of it, and the line a text stands on.
#pragma once

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace mesher::testing {

inline std::string ReadSource(const std::string& path) {
  std::ifstream in(std::string(MESHER_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// `text` with the first `find` replaced by `by`; a failure when there is none.
inline std::string Replace(std::string text, const std::string& find, const std::string& by) {
  const std::size_t at = text.find(find);
  if (at == std::string::npos) ADD_FAILURE() << "no '" << find << "' to replace";
  else text.replace(at, find.size(), by);
  return text;
}

// The 1-based line of the first occurrence of `what`; -1 without one.
inline int LineOf(const std::string& text, const std::string& what) {
  const std::size_t at = text.find(what);
  if (at == std::string::npos) return -1;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

}  // namespace mesher::testing
