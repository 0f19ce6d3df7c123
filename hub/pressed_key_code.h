#pragma once
// The flight commands, one per key-table entry; a value is also its index in the key table. The
// controller builds them and the helicopter obeys them, so they live below both.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/reflect/field_traits.h"

namespace sky::hub {

enum class PressedKeyCode : std::int32_t {
    SpeedUpPressed = 0,
    SpeedDownPressed = 1,
    ForwardPressed = 2,
    BackPressed = 3,
    LeftPressed = 4,
    RightPressed = 5,
    TurnLeftPressed = 6,
    TurnRightPressed = 7,
};

inline constexpr int pressed_key_code_count = 8;

// What KeyPressed delivers: valid only during the call.
using PressedKeys = std::span<const PressedKeyCode>;

}  // namespace sky::hub

template <>
struct sky::EnumNames<sky::hub::PressedKeyCode> {
    static std::vector<std::string> names() {
        return {"SpeedUpPressed", "SpeedDownPressed", "ForwardPressed",  "BackPressed",
                "LeftPressed",    "RightPressed",     "TurnLeftPressed", "TurnRightPressed"};
    }
};
