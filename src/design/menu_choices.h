// The main menu's entry choices that a refusal points to, each with the record fields its
// screen enters that such a pointer names, in the order mesher-rate and the module name them.
// One table: the screens word a refusal with the choice that enters its fields ("(MAIN MENU
// CHOICE 5)"), mesher-rate and the module with those fields by name.
#pragma once

#include <span>

#include "model/record.h"

namespace mesher {

// The main menu choice whose screen enters `field`, or 0 for a field no refusal points to.
int MenuChoiceOf(const FieldInfo& field);

// The record fields a pointer to `choice` names, in their order; empty for a choice that no
// refusal points to.
std::span<const char* const> FieldsOfMenuChoice(int choice);

}  // namespace mesher
