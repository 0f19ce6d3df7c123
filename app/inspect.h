#pragma once
// Turns objects and declared field values into JSON for the state report.
#include <nlohmann/json.hpp>

#include "engine/reflect/field_value.h"

namespace sky {
class GameObject;
}

namespace sky::app {

nlohmann::json object_summary(const GameObject* object);  // path, active, position (or null)
nlohmann::json field_to_json(const FieldValue& value);
nlohmann::json vec_json(const Vec3& v);

}  // namespace sky::app
