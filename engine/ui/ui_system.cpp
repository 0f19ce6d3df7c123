/*
 * Places the active objects under the registered canvases into one flat list in draw order, which
 * drawing walks forwards and hit testing backwards. elements_ and laid_elements_ share their
 * indices, and an object's descendants follow it directly, up to its end index. layout keeps the
 * last pass while its inputs stand, places only moved rects and their descendants again when it
 * can, and otherwise rebuilds the lists. Glyph atlases and textures are cached here for the
 * graphics to share.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/content/content_library.h"
#include "engine/core/component_cast.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/ui_focus.h"

namespace sky {

UiSystem::UiSystem(Engine& engine) : engine_(engine) {}
UiSystem::~UiSystem() = default;

UiSystem& ui_system(Engine& engine) {
    // The first call creates the UI system along with the focus and event systems; later calls
    // find it.
    if (UiSystem* ui = engine.system<UiSystem>()) return *ui;
    UiSystem& ui = engine.add_system<UiSystem>(engine);
    // The focus hands its presses to the event system in the same input phase, and draws its
    // ring over what the UI drew.
    engine.add_system<UiFocus>(engine, ui);
    engine.add_system<EventSystem>(engine, ui);
    return ui;
}

void UiSystem::add_canvas(Canvas& canvas) {
    // Counted even when the canvas is already listed, so the next layout is a full rebuild either
    // way.
    ++canvas_changes_;
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void UiSystem::remove_canvas(Canvas& canvas) {
    ++canvas_changes_;
    std::erase(canvases_, &canvas);
}

void UiSystem::set_text_scale(float scale) {
    // clamp alone would let a NaN through, so non-finite values fall back to 1.
    text_scale_ = std::isfinite(scale) ? std::clamp(scale, 1.0f, 1.5f) : 1.0f;
}

float UiSystem::text_scale_for(float font_size) const {
    constexpr float full = 18, none = 32;
    // Small type takes the whole text scale and large type none. At a scale of 1.5, size 18 grows
    // by 1.5, size 25 has a share of 7/14 and grows by 1.25, and size 32 stays as it is.
    const float share = std::clamp((none - font_size) / (none - full), 0.0f, 1.0f);
    return 1 + (text_scale_ - 1) * share;
}

bool UiSystem::layout_stands() const {
    const Vec2 window = engine_.pointers().window_size;
    // The canvas count is compared before the loop below reads any stored canvas pointer, so one
    // taken out by remove_canvas is not followed. Moved rects are not looked for here; layout
    // checks them itself.
    if (!laid_out_ || laid_hierarchy_ != GameObject::hierarchy_epoch() || laid_activity_ != GameObject::activity_epoch() ||
        laid_canvas_changes_ != canvas_changes_ || laid_window_ != window)
        return false;
    for (const LaidCanvas& c : laid_canvases_)
        if (c.canvas->sort_order != c.sort_order || c.canvas->scale_for(window) != c.scale) return false;
    return true;
}

void UiSystem::lay_out_again(std::size_t first) {
    const std::size_t end = laid_elements_[first].end;
    // Parents come before their children in this range, so the parent rect read for each element
    // has already been brought up to date.
    for (std::size_t k = first; k < end; ++k) {
        LaidElement& l = laid_elements_[k];
        UiElement& e = elements_[k];
        if (l.laid_rect < 0) {
            // No rect of its own: it fills its parent's (a root canvas keeps the window's).
            if (l.parent >= 0) l.rect = laid_elements_[static_cast<std::size_t>(l.parent)].rect;
        } else {
            // A laid_rect index is given only to objects below a root canvas, so parent is a valid
            // index here.
            LaidRect& r = laid_rects_[static_cast<std::size_t>(l.laid_rect)];
            RectTransform& rt = *r.rect;
            l.rect = rt.place_in(laid_elements_[static_cast<std::size_t>(l.parent)].rect);
            // Refreshing the snapshot keeps layout's loop from placing this rect a second time
            // when it reaches it.
            r = LaidRect::of(rt, k);
        }
        const float scale = e.pixels_per_unit;
        // Y flips, so the top edge comes from max.y: in a window 720 high at scale 2, a rect from
        // y 10 to 60 covers pixels 600 to 700.
        e.screen_rect.min = Vec2(l.rect.min.x * scale, window_height_ - l.rect.max.y * scale);
        e.screen_rect.max = Vec2(l.rect.max.x * scale, window_height_ - l.rect.min.y * scale);
        if (l.laid_rect >= 0) {
            RectTransform& rt = *laid_rects_[static_cast<std::size_t>(l.laid_rect)].rect;
            rt.rect_ = l.rect;
            rt.screen_rect_ = e.screen_rect;
        }
    }
}

void UiSystem::layout() {
    if (layout_stands()) {
        // Only rects may have moved: those and what lies under them are placed again.
        bool moved = false;
        for (LaidRect& r : laid_rects_)
            if (r.moved()) {
                lay_out_again(r.element);
                // lay_out_again does not refresh a root canvas's snapshot, as its laid_rect is -1;
                // without this line a changed one would count as moved at every layout.
                r = LaidRect::of(*r.rect, r.element);
                moved = true;
            }
        if (moved) {
            ++layout_count_;
            // The pass number went up, so the targets already placed are stamped with it, or they
            // would look left out of the latest pass.
            for (PointerTarget* t : shown_targets_) t->shown_in_layout_ = layout_count_;
        }
        return;
    }
    // Raised before any object is placed, because lay_out_object stamps targets with this number.
    ++layout_count_;
    elements_.clear();
    laid_rects_.clear();
    laid_canvases_.clear();
    laid_elements_.clear();
    shown_targets_.clear();
    Vec2 window = engine_.pointers().window_size;
    window_height_ = window.y;
    ordered_.clear();
    for (Canvas* c : canvases_) {
        // A canvas inside another is laid out as part of it.
        GameObject* p = c->game_object().parent();
        while (p && !p->get_component<Canvas>()) p = p->parent();
        if (!p) ordered_.push_back(c);
    }
    // Insertion sort: stable, and no scratch allocation in a steady frame (there are few canvases).
    for (std::size_t i = 1; i < ordered_.size(); ++i)
        for (std::size_t j = i; j > 0 && ordered_[j - 1]->sort_order > ordered_[j]->sort_order; --j) std::swap(ordered_[j - 1], ordered_[j]);
    for (Canvas* c : ordered_) {
        // Done before the canvas is placed, and skipped while prepared_ stays set. A RawImage
        // added later still prepares itself in draw; a Text only misses its reserved room.
        if (!c->prepared_) {
            c->prepared_ = true;
            prepare_graphics(c->game_object());
        }
        float scale = c->scale_for(window);
        laid_canvases_.push_back({c, c->sort_order, scale});
        // The window in canvas units: 1920 by 1080 at scale 1.5 gives 1280 by 720.
        UiRect full{{0, 0}, window / scale};
        lay_out_object(c->game_object(), *c, full, scale, nullptr, -1);
    }
    // Preparing graphics may have loaded or made objects; the pass is made from what stands now.
    laid_out_ = true;
    laid_hierarchy_ = GameObject::hierarchy_epoch();
    laid_activity_ = GameObject::activity_epoch();
    laid_canvas_changes_ = canvas_changes_;
    laid_window_ = window;
}

// Inactive objects are walked too, so a panel that starts hidden has its graphics ready before it
// is first shown.
void UiSystem::prepare_graphics(GameObject& o) {
    for (const auto& comp : o.components())
        if (auto* g = component_cast<Graphic>(comp.get())) g->prepare(*this);
    for (std::size_t i = 0; i < o.child_count(); ++i) prepare_graphics(*o.child(i));
}

// Records an object and then its children, depth first, so children draw over their parent and
// later siblings over earlier ones. An inactive object returns before anything is recorded, which
// leaves out its whole subtree.
void UiSystem::lay_out_object(GameObject& o, Canvas& canvas, const UiRect& parent, float scale, PointerTarget* handler,
                              int parent_element) {
    if (!o.active_in_hierarchy()) return;
    UiElement e;
    e.object = &o;
    e.canvas = &canvas;
    UiRect rect = parent;
    RectTransform* rt = nullptr;
    PointerTarget* own_target = nullptr;
    for (const auto& comp : o.components()) {
        Component* c = comp.get();
        if (auto* r = component_cast<RectTransform>(c)) rt = r;
        else if (auto* g = component_cast<Graphic>(c)) {
            // The first enabled graphic on the object is the one drawn, while the last enabled
            // pointer target is the one used.
            if (!e.graphic && g->enabled()) e.graphic = g;
        } else if (auto* t = component_cast<PointerTarget>(c)) {
            if (t->enabled()) own_target = t;
        } else if (auto* inner = component_cast<Canvas>(c); inner && inner != &canvas && !inner->enabled()) {
            return;  // a switched-off canvas hides what it holds
        }
    }
    // The root canvas covers the window whatever its rect transform says.
    if (rt && &o != &canvas.game_object()) rect = rt->place_in(parent);
    // An object without an enabled target of its own keeps the handler passed down, so a button's
    // label leads to the button.
    if (own_target) {
        handler = own_target;
        own_target->shown_in_layout_ = layout_count_;
        shown_targets_.push_back(own_target);
    }
    e.handler = handler;
    e.pixels_per_unit = scale;
    e.screen_rect.min = Vec2(rect.min.x * scale, window_height_ - rect.max.y * scale);
    e.screen_rect.max = Vec2(rect.max.x * scale, window_height_ - rect.min.y * scale);
    // An index rather than a reference, since the recursion below grows both vectors and may move
    // their contents.
    const std::size_t index = elements_.size();
    LaidElement laid{rect, parent_element, 0, -1};
    if (rt) {
        rt->rect_ = rect;
        rt->screen_rect_ = e.screen_rect;
        rt->pixels_per_unit_ = scale;
        // A root canvas's rect transform changes nothing; it is checked all the same.
        if (&o != &canvas.game_object()) laid.laid_rect = static_cast<int>(laid_rects_.size());
        laid_rects_.push_back(LaidRect::of(*rt, index));
    }
    elements_.push_back(e);
    laid_elements_.push_back(laid);
    for (std::size_t i = 0; i < o.child_count(); ++i)
        lay_out_object(*o.child(i), canvas, rect, scale, handler, static_cast<int>(index));
    // Known only once the descendants are recorded; lay_out_again relies on it to stop at the
    // subtree's edge.
    laid_elements_[index].end = elements_.size();
}

// Searches from the topmost element down. A raycast target is returned even when its handler is
// null, so it covers what lies beneath. The pointer refers into elements_ and lasts until the next
// rebuild.
const UiElement* UiSystem::hit(Vec2 position) const {
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
        if (it->graphic && it->graphic->raycast_target && it->screen_rect.contains(position)) return &*it;
    return nullptr;
}

const UiElement* UiSystem::element_of(const GameObject& object) const {
    for (const auto& e : elements_)
        if (e.object == &object) return &e;
    // Null means the latest full pass did not record the object, for example because it was
    // inactive.
    return nullptr;
}

GlyphAtlas* UiSystem::glyphs(int pixel_size) {
    auto it = glyphs_.find(pixel_size);
    if (it != glyphs_.end()) return it->second.get();
    const FontFace* face = ui_font(engine_.content().asset_root());
    // Type up to HUD sizes gets the printable ASCII placed with its atlas (about one page);
    // bigger type (titles) places each glyph on first use instead of filling pages with
    // characters it never shows.
    constexpr int up_front_to = 64;
    auto atlas = face ? GlyphAtlas::create(*face, pixel_size,
                                           pixel_size <= up_front_to ? GlyphAtlas::printable_ascii : std::u32string_view())
                      : nullptr;
    // Taken before the move empties atlas. A null result is stored as well, so a size that failed
    // is not tried again.
    GlyphAtlas* out = atlas.get();
    glyphs_[pixel_size] = std::move(atlas);
    return out;
}

std::shared_ptr<Texture> UiSystem::texture(const std::string& asset_path) {
    auto it = textures_.find(asset_path);
    if (it != textures_.end()) return it->second;
    auto tex = Texture::load(engine_.content().resolve_asset(asset_path));  // logs its own failure
    // A failed load is cached too, so it is attempted and logged once per path.
    textures_[asset_path] = tex;
    return tex;
}

void UiSystem::visibility_phase() {
    layout();
    Overlay& overlay = engine_.overlay();
    for (const UiElement& e : elements_) {
        if (!e.graphic) continue;
        Color tint{1, 1, 1, 1};
        // The tint applies only to the graphic on the target's own object; children that inherited
        // the handler are drawn with white.
        if (e.handler && &e.handler->game_object() == e.object) tint = e.handler->tint();
        UiDrawContext ctx{overlay, *this, e.pixels_per_unit};
        e.graphic->draw(ctx, e.screen_rect, tint);
    }
}

}  // namespace sky
