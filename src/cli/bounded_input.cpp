#include "cli/bounded_input.h"

#include "model/gearset_file.h"

#include <sys/types.h>

namespace mesher {

namespace {

// The stream as the reader sees it: the input's bytes one at a time, through the input's own
// buffer (so that a later read of the same stream goes on where this one stopped), ending
// after kMostGearSetInput of them.
struct Budget {
  std::FILE* in = nullptr;
  std::size_t left = kMostGearSetInput;
  bool exhausted = false;  // the reader asked for more than the budget
};

ssize_t ReadWithin(void* cookie, char* buffer, std::size_t size) {
  Budget& budget = *static_cast<Budget*>(cookie);
  if (size == 0) return 0;
  if (budget.left == 0) {
    budget.exhausted = true;
    return 0;
  }
  const int c = std::fgetc(budget.in);
  if (c == EOF) return std::ferror(budget.in) ? -1 : 0;
  buffer[0] = static_cast<char>(c);
  --budget.left;
  return 1;
}

}  // namespace

bool ReadBoundedGearSet(std::FILE* in, GearSetDescription& g, std::string& reason) {
  Budget budget;
  budget.in = in;
  cookie_io_functions_t functions{};
  functions.read = ReadWithin;
  std::FILE* bounded = fopencookie(&budget, "r", functions);
  if (bounded == nullptr) {
    reason = "read error";
    return false;
  }
  std::setvbuf(bounded, nullptr, _IONBF, 0);  // no byte taken from `in` beyond the record's
  GearSetDescription read{};
  const GearSetReadResult result = ReadGearSetFileWithReason(bounded, read);
  std::fclose(bounded);
  if (budget.exhausted) {
    reason = "more than 1 MB without a whole gear set (a gear-set file is one line of 36 values)";
    return false;
  }
  if (result != GearSetReadResult::kRead) {
    reason = GearSetReadReason(result);
    return false;
  }
  g = read;
  return true;
}

}  // namespace mesher
