// The window's events, turned into the engine's keys, pointers, quit requests and sizes.
#include "engine/engine.h"
#include "engine/services/device.h"
#include "engine/window/window_impl.h"
#include "engine/window/window_input.h"

namespace sky {
namespace {

using Type = PointerEvent::Type;

}  // namespace

void WindowInput::input_phase() { window_->pump(engine_); }

// Drains SDL's whole event queue, so everything that has arrived by now reaches the engine in this
// one call.
void Window::pump(Engine& engine) {
    Impl& w = *impl_;
    auto mouse_at = [&](int x, int y) {
        // Mouse events count window points; the UI counts drawable pixels (high-DPI screens).
        float sx = w.window_w > 0 ? static_cast<float>(w.drawable_w) / static_cast<float>(w.window_w) : 1.0f;
        // A 1280 x 720 window with a 2560 x 1440 drawable doubles both axes: (100, 50) becomes
        // (200, 100). A zero window size falls back to a factor of 1 instead of dividing by it.
        float sy = w.window_h > 0 ? static_cast<float>(w.drawable_h) / static_cast<float>(w.window_h) : 1.0f;
        return Vec2(static_cast<float>(x) * sx, static_cast<float>(y) * sy);
    };
    // SDL reports touches as fractions of the window, so (0.5, 0.25) on a 1280 x 720 drawable is
    // (640, 180).
    auto finger_at = [&](float x, float y) {
        return Vec2(x * static_cast<float>(w.drawable_w), y * static_cast<float>(w.drawable_h));
    };
    // Finds the slot a finger already holds, or with claim takes the lowest free one. With slots 0
    // and 2 in use, a new finger gets slot 1 and so pointer id 2.
    auto slot_of = [&](SDL_FingerID id, bool claim) -> int {
        for (int i = 0; i < Impl::finger_slots; ++i)
            if (w.finger_used[i] && w.fingers[i] == id) return i;
        if (!claim) return -1;
        for (int i = 0; i < Impl::finger_slots; ++i)
            if (!w.finger_used[i]) {
                w.finger_used[i] = true;
                w.fingers[i] = id;
                return i;
            }
        return -1;  // more fingers than slots: the extra ones are ignored
    };

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Controller events end here; a window without pads lets them fall through to the default
        // case.
        if (w.pads && w.pads->handle(e, engine.gamepad())) continue;
        switch (e.type) {
            case SDL_QUIT: engine.device().request_quit(); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Auto-repeat is dropped, so holding a key down gives a single press.
                if (e.key.repeat) break;
                const char* name = SDL_GetKeyName(e.key.keysym.sym);
                if (!name || !*name) break;
                if (e.type == SDL_KEYDOWN) engine.keyboard().press(name);
                else engine.keyboard().release(name);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Only the left button acts as a pointer. Mouse events that SDL makes from touches
                // are skipped, since the finger cases handle those touches.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                engine.pointers().push({e.type == SDL_MOUSEBUTTONDOWN ? Type::Down : Type::Up, 0, mouse_at(e.button.x, e.button.y)});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                engine.pointers().push({Type::Move, 0, mouse_at(e.motion.x, e.motion.y)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Only a finger going down may claim a slot. Motion or lifting of a finger that
                // never got one yields -1 and is ignored.
                int slot = slot_of(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (slot < 0) break;
                Type t = e.type == SDL_FINGERDOWN ? Type::Down : e.type == SDL_FINGERUP ? Type::Up : Type::Move;
                engine.pointers().push({t, 1 + slot, finger_at(e.tfinger.x, e.tfinger.y)});
                // Freed after the push, so the Up event carries the same pointer id as its Down.
                if (e.type == SDL_FINGERUP) w.finger_used[static_cast<std::size_t>(slot)] = false;
                break;
            }
            case SDL_WINDOWEVENT:
                // One resize can raise both events; handling both is harmless because the sizes
                // are read afresh each time.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    w.refresh_size();
                    engine.pointers().window_size = Vec2(static_cast<float>(w.drawable_w), static_cast<float>(w.drawable_h));
                } else if (e.window.event == SDL_WINDOWEVENT_MOVED) {
                    // A move leaves the pointer area alone, but the new position has to be
                    // recorded for the return from fullscreen.
                    w.refresh_size();
                } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    // Closing only asks the engine to quit; the window and its context stay until
                    // their owners let go.
                    engine.device().request_quit();
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // Keys let go while another window had the focus would otherwise stay held.
                    engine.keyboard().release_all();
                    engine.gamepad().release_all();
                }
                break;
            default: break;
        }
    }
}

}  // namespace sky
