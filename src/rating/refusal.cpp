#include "rating/refusal.h"

#include <string_view>

#include "rating/quantities.h"

namespace mesher {

std::uint8_t FieldIndex(const char* name) {
  for (std::size_t k = 0; k < kFields.size(); ++k)
    if (std::string_view(kFields[k].name) == name) return static_cast<std::uint8_t>(k);
  return 0;  // every field a refusal names is a record field
}

const RatingQuantity* Refusal::Quantity() const {
  const auto quantities = RatingQuantities();
  return quantity_index < quantities.size() ? &quantities[quantity_index] : nullptr;
}

Refusal RefusalOf(RefusalKind kind, std::initializer_list<const char*> fields) {
  Refusal r;
  r.kind = kind;
  for (const char* name : fields)
    if (r.field_count < kMostRefusalFields) r.field_indexes[r.field_count++] = FieldIndex(name);
  return r;
}

Refusal RefusalOf(RefusalKind kind, const RatingQuantity& quantity, std::initializer_list<const char*> fields) {
  Refusal r = RefusalOf(kind, fields);
  r.quantity_index = static_cast<std::uint8_t>(&quantity - RatingQuantities().data());
  return r;
}

Refusal RefusalOf(RefusalKind kind, const FieldInfo& field) {
  Refusal r;
  r.kind = kind;
  r.field_indexes[0] = static_cast<std::uint8_t>(&field - kFields.data());
  r.field_count = 1;
  return r;
}

}  // namespace mesher
