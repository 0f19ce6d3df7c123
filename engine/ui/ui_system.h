#pragma once
// The UI's part of the frame. Each visibility phase (in every run mode) it lays out every
// enabled canvas for the window size and turns what shows into overlay quads; the event system
// asks it for a fresh layout before it hit-tests pointers. Draw order is hierarchy order, later
// siblings on top, canvases by sort order.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/rect_transform.h"

namespace sky {

class Canvas;
class Graphic;
class PointerTarget;
class Texture;
class GlyphAtlas;

// One object laid out by the latest pass, in draw order.
struct UiElement {
    GameObject* object = nullptr;
    Canvas* canvas = nullptr;          // the root canvas it belongs to
    Graphic* graphic = nullptr;        // the enabled graphic on the object, if any
    PointerTarget* handler = nullptr;  // the nearest enabled button or drag area at or above it
    UiRect screen_rect;                // window pixels, origin top left
    float pixels_per_unit = 1;         // its canvas's scale
};

class UiSystem : public EngineSystem {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;

    // Lays out every canvas now (unless nothing it depends on changed since the last pass: the
    // trees, what is active and enabled, the canvases, the window and every rect transform laid
    // out). Pointers in the result stay valid until the end of the frame.
    void layout();
    const std::vector<UiElement>& elements() const { return elements_; }
    std::uint64_t layout_count() const { return layout_count_; }
    // The topmost element a pointer at this window position hits (a raycast target), or null.
    const UiElement* hit(Vec2 position) const;
    const UiElement* element_of(const GameObject& object) const;

    // Font glyphs rasterised for one pixel size; null when no font could be found.
    GlyphAtlas* glyphs(int pixel_size);
    // A texture from the asset folder, loaded once; null (logged once) when it cannot be read.
    std::shared_ptr<Texture> texture(const std::string& asset_path);

    void add_canvas(Canvas& canvas);
    void remove_canvas(Canvas& canvas);

    // The player's text size (1 to 1.5): small print is drawn this much larger, titles and big
    // figures, which read well already, less or not at all (text_scale_for), and every text still
    // keeps inside its box (it shrinks back toward its designed size where there is no room).
    float text_scale() const { return text_scale_; }
    void set_text_scale(float scale);
    // The scale for a text of this size in canvas units: the full text_scale up to 18, none
    // from 32 on, in between a share of it.
    float text_scale_for(float font_size) const;
    // High contrast: texts get a dark outline and the dark plates under them turn opaque, so
    // they read over sky and street alike.
    bool high_contrast() const { return high_contrast_; }
    void set_high_contrast(bool on) { high_contrast_ = on; }

    void visibility_phase() override;

private:
    void lay_out_object(GameObject& object, Canvas& canvas, const UiRect& parent, float scale, PointerTarget* handler,
                        int parent_element);
    // Every graphic at or under the object, shown or not, loads what it draws.
    void prepare_graphics(GameObject& object);
    // Whether the latest pass still stands but for rect transforms moved or resized: the same
    // trees, active and enabled alike, the same canvases and window.
    bool layout_stands() const;
    // Places the element at index first and everything under it again, in the rect its parent
    // has now (the elements stay: only rects change).
    void lay_out_again(std::size_t first);

    // What the latest pass was made from.
    struct LaidRect {
        RectTransform* rect;
        Vec2 anchor_min, anchor_max, pivot, anchored_position, size_delta;
        std::size_t element;  // its object's element
        static LaidRect of(RectTransform& rt, std::size_t element) {
            return {&rt, rt.anchor_min, rt.anchor_max, rt.pivot, rt.anchored_position, rt.size_delta, element};
        }
        bool moved() const {
            return rect->anchor_min != anchor_min || rect->anchor_max != anchor_max || rect->pivot != pivot ||
                   rect->anchored_position != anchored_position || rect->size_delta != size_delta;
        }
    };
    // Where each element was placed, by the index of its element.
    struct LaidElement {
        UiRect rect;        // in its canvas's units
        int parent = -1;    // the element of the object above it; -1: its canvas's root
        std::size_t end = 0;  // one past the last element under it
        int laid_rect = -1;   // its rect transform's entry in laid_rects_ (-1: none, or a root canvas)
    };
    struct LaidCanvas {
        const Canvas* canvas;
        int sort_order;
        float scale;
    };
    bool laid_out_ = false;
    std::uint64_t laid_hierarchy_ = 0, laid_activity_ = 0, canvas_changes_ = 0, laid_canvas_changes_ = 0;
    Vec2 laid_window_{0, 0};
    std::vector<LaidRect> laid_rects_;
    std::vector<LaidCanvas> laid_canvases_;
    std::vector<LaidElement> laid_elements_;
    std::vector<PointerTarget*> shown_targets_;  // the targets the latest pass showed

    Engine& engine_;
    std::vector<Canvas*> canvases_;  // enabled canvases, in the order they were shown
    std::vector<Canvas*> ordered_;   // root canvases by sort order (reused each pass)
    std::vector<UiElement> elements_;
    std::uint64_t layout_count_ = 0;
    float window_height_ = 0;
    float text_scale_ = 1;
    bool high_contrast_ = false;
    std::map<int, std::unique_ptr<GlyphAtlas>> glyphs_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
};

// The engine's UI system with its event system, added on first use.
UiSystem& ui_system(Engine& engine);

}  // namespace sky
