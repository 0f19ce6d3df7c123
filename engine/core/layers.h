#pragma once
// The 32 named layers. 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water" and 5 "UI"
// are built in; content names the others.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sky {

class Layers {
public:
    static constexpr int count = 32;
    static constexpr int ignore_raycast = 2;
    static constexpr int ui = 5;
    Layers();

    const std::string& name(int layer) const;
    int index(std::string_view name) const;  // -1 when no layer has that name
    bool set_name(int layer, std::string name);
    // Every layer but "Ignore Raycast".
    static constexpr std::uint32_t default_raycast_mask = ~(1u << ignore_raycast);

private:
    std::array<std::string, count> names_;
};

}  // namespace sky
