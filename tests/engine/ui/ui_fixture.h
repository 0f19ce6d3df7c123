#pragma once
// A canvas at the reference resolution and helpers to place elements and send pointers.
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/drag_area.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/support/engine_fixture.h"

namespace sky::test {

class UiFixture : public EngineFixture {
protected:
    UiFixture() {
        canvas_object = &engine.create_object("Canvas");
        canvas = &canvas_object->add_component<Canvas>();
    }
    ~UiFixture() override { engine.clear_scene(); }

    // An element centred at pos (canvas units from the canvas centre) of the given size.
    GameObject& element(const std::string& name, Vec2 pos, Vec2 size, GameObject* parent = nullptr) {
        GameObject& o = engine.create_object(name, parent ? parent : canvas_object);
        auto& rt = o.add_component<RectTransform>();
        rt.anchored_position = pos;
        rt.size_delta = size;
        return o;
    }
    Button& button(const std::string& name, Vec2 pos, Vec2 size = {100, 100}, GameObject* parent = nullptr) {
        GameObject& o = element(name, pos, size, parent);
        o.add_component<Image>();
        return o.add_component<Button>();
    }

    // Canvas units from the centre to window pixels at 1280x720 (scale 1, Y down).
    static Vec2 px(Vec2 canvas_pos) { return {640 + canvas_pos.x, 360 - canvas_pos.y}; }
    void down(int id, Vec2 canvas_pos) { engine.pointers().push({PointerEvent::Type::Down, id, px(canvas_pos)}); }
    void move(int id, Vec2 canvas_pos) { engine.pointers().push({PointerEvent::Type::Move, id, px(canvas_pos)}); }
    void up(int id, Vec2 canvas_pos) { engine.pointers().push({PointerEvent::Type::Up, id, px(canvas_pos)}); }

    GameObject* canvas_object;
    Canvas* canvas;
};

}  // namespace sky::test
