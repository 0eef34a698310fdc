// The quality number entry's answer to a typed number, shared with its tests.
#pragma once

#include "ui/screen.h"

namespace mesher {

// How a typed quality number is answered.
enum class QualityRefusal {
  kNone,    // a whole number 5 to 11: stored
  kTold,    // a fraction or a number too large for a single: the reason and a bell line are
            // written, and they stay above the prompt that asks again
  kBeeped,  // outside 5 to 11, or no number: a bell line alone, and the window is cleared
};

// Answers a typed number (before it is stored in single precision) with its refusal.
QualityRefusal RefuseQualityNumber(Screen& s, double typed);

}  // namespace mesher
