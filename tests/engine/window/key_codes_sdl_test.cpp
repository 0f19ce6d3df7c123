// The stored key codes are SDL's: each bindable key's code is the key SDL names as the table
// does, and each controller input's code is SDL's number for it.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/input/key_codes.h"
#include "engine/window/window.h"

namespace sky::test {
namespace {

TEST(KeyCodes, AreTheCodesSdlGivesTheseNames) {
    (void)display_available();  // the engine's SDL is loaded with it
    auto key_name = reinterpret_cast<const char* (*)(SDL_Keycode)>(dlsym(RTLD_DEFAULT, "SDL_GetKeyName"));
    auto button = reinterpret_cast<SDL_GameControllerButton (*)(const char*)>(dlsym(RTLD_DEFAULT, "SDL_GameControllerGetButtonFromString"));
    auto axis = reinterpret_cast<SDL_GameControllerAxis (*)(const char*)>(dlsym(RTLD_DEFAULT, "SDL_GameControllerGetAxisFromString"));
    ASSERT_TRUE(key_name && button && axis);
    for_each_bindable_key([&](const BindableKey& k) { EXPECT_EQ(std::string(key_name(k.code)), k.name) << k.code; });
    for_each_bindable_pad_input([&](const BindablePadInput& p) {
        const std::string name(p.name);
        const int code = p.code >= 100 ? 100 + axis(name.c_str()) : button(name.c_str());
        EXPECT_EQ(code, p.code) << p.name;
    });
}

}  // namespace
}  // namespace sky::test
