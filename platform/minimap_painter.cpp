#include "platform/minimap_painter.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"

namespace sky::platform {
namespace {

// Surfaces thinner than this are drawn with their texture; taller things are volumes, whose
// texture (a facade) says nothing seen from above.
constexpr float flat_height = 1.5f;
// Rising less than this above the lowest ground, a block reads as paving.
constexpr float kerb_height = 0.6f;

FootprintKind kind_of(const GameObject& o) {
    if (o.compare_tag("Ground")) return FootprintKind::Ground;
    if (o.compare_tag("Water")) return FootprintKind::Water;
    if (o.compare_tag("Tree")) return FootprintKind::Tree;
    return FootprintKind::Building;
}

using TextureMeans = std::unordered_map<const Texture*, Color>;

// The mean colour of a texture: how a textured volume looks from far above.
Color mean_color(const Texture& t, TextureMeans& cache) {
    if (auto it = cache.find(&t); it != cache.end()) return it->second;
    const auto& px = t.pixels();
    double sum[3] = {0, 0, 0};
    std::size_t n = 0;
    const std::size_t stride = 4 * std::max<std::size_t>(1, px.size() / 4 / 4096);  // a few thousand samples do
    for (std::size_t i = 0; i + 3 < px.size(); i += stride, ++n)
        for (int c = 0; c < 3; ++c) sum[c] += px[i + c];
    Color mean{1, 1, 1, 1};
    if (n)
        mean = {static_cast<float>(sum[0] / n / 255), static_cast<float>(sum[1] / n / 255),
                static_cast<float>(sum[2] / n / 255), 1};
    cache.emplace(&t, mean);
    return mean;
}

// The collider's box in its object's frame; false for shapes the map leaves out.
bool collider_box(const Collider& c, Vec3& center, Vec3& half, bool& round) {
    center = c.center();
    round = false;
    if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
        half = b->size() * 0.5f;
        return true;
    }
    round = true;
    if (auto* s = dynamic_cast<const SphereCollider*>(&c)) {
        half = Vec3(s->radius());
        return true;
    }
    if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
        half = Vec3(cap->radius(), std::max(cap->radius(), cap->height() * 0.5f), cap->radius());
        return true;
    }
    round = false;
    if (auto* m = dynamic_cast<const MeshCollider*>(&c)) {
        if (m->vertices().empty()) return false;
        Vec3 lo = m->vertices().front(), hi = lo;
        for (const Vec3& v : m->vertices()) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        center = (lo + hi) * 0.5f;
        half = (hi - lo) * 0.5f;
        return true;
    }
    return false;
}

// Places the footprint's box in the world: bounds, heights, axis scales.
void place(Footprint& f, const Mat4& m) {
    f.world_to_local = glm::inverse(m);
    f.axis_scale = Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
    f.center_y = Vec3(m * Vec4(f.local_center, 1)).y;
    for (int i = 0; i < 8; ++i) {
        Vec3 corner = f.local_center + f.half_size * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        Vec3 w = Vec3(m * Vec4(corner, 1));
        if (i == 0) {
            f.min = f.max = Vec2(w.x, w.z);
            f.top = f.bottom = w.y;
        }
        f.min = glm::min(f.min, Vec2(w.x, w.z));
        f.max = glm::max(f.max, Vec2(w.x, w.z));
        f.top = std::max(f.top, w.y);
        f.bottom = std::min(f.bottom, w.y);
    }
}

bool from_renderer(const GameObject& o, const MeshRenderer& r, TextureMeans& means, Footprint& f) {
    const Material& m = r.material();
    if (m.transparent()) return false;  // glows, beams and halos
    f.kind = kind_of(o);
    PrimitiveMesh shape = r.mesh();
    f.round = shape != PrimitiveMesh::Box && shape != PrimitiveMesh::Plane;
    const Bounds& b = primitive_mesh(shape).bounds;
    f.local_center = b.center();
    f.half_size = glm::max(b.extents(), Vec3(1e-3f));
    place(f, o.transform().local_to_world());
    Color c = m.color();
    if (m.main_texture()) {
        if (!f.round && f.top - f.bottom < flat_height) {
            f.texture = m.main_texture();
            f.uv_scale = m.main_texture_scale();
            f.uv_offset = m.main_texture_offset();
        } else {
            Color t = mean_color(*m.main_texture(), means);
            c = {c.r * t.r, c.g * t.g, c.b * t.b, 1};
        }
    }
    // Plain white is what a renderer without a material draws; the height shading reads better.
    f.has_color = f.texture || c != Color{};
    f.color = {c.r, c.g, c.b, 1};
    return true;
}

void collect(const GameObject& o, std::vector<Footprint>& out, TextureMeans& means, bool moving) {
    if (!o.active_in_hierarchy()) return;
    moving = moving || o.get_component<Rigidbody>() != nullptr;  // bodies move; the map is made once
    const MeshRenderer* renderer = o.get_component<MeshRenderer>();
    if (renderer && !renderer->enabled()) renderer = nullptr;
    if (!moving && renderer) {
        Footprint f;
        if (from_renderer(o, *renderer, means, f)) out.push_back(std::move(f));
    } else if (!moving) {
        for (const auto& comp : o.components()) {
            auto* c = dynamic_cast<const Collider*>(comp.get());
            if (!c || !c->enabled()) continue;
            Footprint f;
            f.kind = kind_of(o);
            if (c->is_trigger() && f.kind != FootprintKind::Tree) continue;
            if (!collider_box(*c, f.local_center, f.half_size, f.round)) continue;
            place(f, o.transform().local_to_world());
            out.push_back(std::move(f));
        }
    }
    for (std::size_t i = 0; i < o.child_count(); ++i) collect(*o.child(i), out, means, moving);
}

Color mix(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

void put(Texture& t, int x, int y, Color c) {
    auto& px = t.edit_pixels();
    std::size_t i = (static_cast<std::size_t>(y) * t.width() + x) * 4;
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    px[i] = byte(c.r);
    px[i + 1] = byte(c.g);
    px[i + 2] = byte(c.b);
    px[i + 3] = byte(c.a);
}

// The texture's colour at uv (0, 0 at the bottom left), repeating.
Color sample(const Texture& t, Vec2 uv) {
    float u = uv.x - std::floor(uv.x), v = uv.y - std::floor(uv.y);
    int x = std::clamp(static_cast<int>(u * t.width()), 0, t.width() - 1);
    int y = std::clamp(static_cast<int>((1 - v) * t.height()), 0, t.height() - 1);
    const auto* p = &t.pixels()[(static_cast<std::size_t>(y) * t.width() + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
}

Color fill_of(const Footprint& f, const MapColors& colors, float base, float tallest) {
    Color fill = colors.ground;
    float rise = f.top - base;
    switch (f.kind) {
        case FootprintKind::Ground: fill = colors.ground; break;
        case FootprintKind::Water: fill = colors.water; break;
        case FootprintKind::Tree: fill = colors.tree; break;
        case FootprintKind::Building: fill = rise < kerb_height ? colors.low : mix(colors.low, colors.high, rise / tallest); break;
    }
    if (f.has_color) {
        fill = f.color;
        // Taller blocks read lighter, as if lit from above.
        if (f.kind == FootprintKind::Building && rise >= kerb_height) fill = mix(fill, colors.high, 0.2f + 0.35f * rise / tallest);
    }
    return fill;
}

}  // namespace

std::vector<Footprint> collect_footprints(Engine& engine) {
    std::vector<Footprint> out;
    TextureMeans means;
    for (const auto& root : engine.scene().roots()) collect(*root, out, means, false);
    return out;
}

std::shared_ptr<Texture> paint_map(const std::vector<Footprint>& input, Vec2 area_min, Vec2 area_max, int resolution,
                                   const MapColors& colors) {
    resolution = std::clamp(resolution, 16, 4096);
    Vec2 span = glm::max(area_max - area_min, Vec2(1e-3f));
    float per_texel = std::max(span.x, span.y) / static_cast<float>(resolution);
    int w = std::max(1, static_cast<int>(std::ceil(span.x / per_texel)));
    int h = std::max(1, static_cast<int>(std::ceil(span.y / per_texel)));
    auto tex = Texture::blank(w, h, scaled(colors.ground, 0.8f), "minimap");
    tex->repeat = false;

    // Seen from above, the higher surface hides the lower one.
    std::vector<const Footprint*> prints;
    for (const auto& f : input) prints.push_back(&f);
    std::stable_sort(prints.begin(), prints.end(), [](const Footprint* a, const Footprint* b) { return a->top < b->top; });
    float base = 0, tallest = 1;
    bool have_ground = false;
    for (const auto* f : prints)
        if (f->kind == FootprintKind::Ground) {
            base = have_ground ? std::min(base, f->top) : f->top;
            have_ground = true;
        }
    for (const auto* f : prints)
        if (f->kind == FootprintKind::Building) tallest = std::max(tallest, f->top - base);

    const float rim = 1.2f * per_texel;  // a darker edge makes blocks read as blocks
    for (const Footprint* fp : prints) {
        const Footprint& f = *fp;
        const Color fill = fill_of(f, colors, base, tallest);
        const bool edged = f.kind == FootprintKind::Building && f.top - base >= kerb_height && !f.texture;
        int x0 = std::max(0, static_cast<int>(std::floor((f.min.x - area_min.x) / per_texel)));
        int x1 = std::min(w - 1, static_cast<int>(std::ceil((f.max.x - area_min.x) / per_texel)));
        int y0 = std::max(0, static_cast<int>(std::floor((area_max.y - f.max.y) / per_texel)));
        int y1 = std::min(h - 1, static_cast<int>(std::ceil((area_max.y - f.min.y) / per_texel)));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                Vec3 world(area_min.x + (x + 0.5f) * per_texel, f.center_y, area_max.y - (y + 0.5f) * per_texel);
                Vec3 local = Vec3(f.world_to_local * Vec4(world, 1)) - f.local_center;
                float dx = f.half_size.x - std::abs(local.x), dz = f.half_size.z - std::abs(local.z);
                if (dx < 0 || dz < 0) continue;
                if (f.round) {
                    float rx = local.x / f.half_size.x, rz = local.z / f.half_size.z;
                    if (rx * rx + rz * rz > 1) continue;
                }
                Color c = fill;
                if (f.texture) {
                    // The top face's u runs along local +X and v along +Z, from the corner.
                    Vec2 uv((local.x / f.half_size.x + 1) * 0.5f, (local.z / f.half_size.z + 1) * 0.5f);
                    Color t = sample(*f.texture, uv * f.uv_scale + f.uv_offset);
                    c = {t.r * f.color.r, t.g * f.color.g, t.b * f.color.b, 1};
                } else if (edged && std::min(dx * f.axis_scale.x, dz * f.axis_scale.z) < rim) {
                    c = scaled(fill, 0.72f);
                }
                put(*tex, x, y, c);
            }
        }
    }
    tex->changed();
    return tex;
}

namespace {
float edge(Vec2 a, Vec2 b, Vec2 q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); }
bool in_tri(Vec2 a, Vec2 b, Vec2 c, Vec2 q) {
    float e0 = edge(a, b, q), e1 = edge(b, c, q), e2 = edge(c, a, q);
    return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
}
}  // namespace

ArrowShape::ArrowShape(int w, int h, float heading_degrees) {
    const float rad = glm::radians(heading_degrees);
    const Vec2 d(std::sin(rad), -std::cos(rad));  // image y runs down
    const Vec2 p(-d.y, d.x);
    const float size = static_cast<float>(std::min(w, h));
    centre = Vec2(w * 0.5f, h * 0.5f);
    tip = centre + d * (size * 0.42f);
    left = centre - d * (size * 0.30f) + p * (size * 0.30f);
    right = centre - d * (size * 0.30f) - p * (size * 0.30f);
    notch = centre - d * (size * 0.12f);
}

bool ArrowShape::holds(Vec2 q) const { return in_tri(tip, left, notch, q) || in_tri(tip, notch, right, q); }

void paint_arrow(Texture& t, float heading_degrees, Color color) {
    const ArrowShape arrow(t.width(), t.height(), heading_degrees);
    const Vec2 c = arrow.centre, tip = arrow.tip, left = arrow.left, right = arrow.right, notch = arrow.notch;
    constexpr float shrink = ArrowShape::outline_scale;

    // Where a texel's four samples all fall on one side of an edge, its centre tells which, so
    // most texels take no sample at all and the others test only the edges they straddle. A
    // triangle's edges as unit-length functions of the point, positive inside; `scale` maps the
    // point towards the centre first (the outline's samples).
    struct Tri {
        Vec2 v[3];
        bool clockwise;  // which sign of edge() is inside
        Vec2 n[3];
        float k[3];
    };
    auto make_tri = [&](Vec2 a, Vec2 b, Vec2 cc, float scale) {
        Tri tri{};
        tri.v[0] = a, tri.v[1] = b, tri.v[2] = cc;
        const float winding = edge(a, b, cc) >= 0 ? 1.0f : -1.0f;
        tri.clockwise = winding < 0;
        for (int i = 0; i < 3; ++i) {
            Vec2 e0 = tri.v[i], e1 = tri.v[(i + 1) % 3];
            // edge(e0, e1, q) = (e1-e0).x (q-e0).y - (e1-e0).y (q-e0).x, with q = c + (x - c) scale
            Vec2 n(-(e1.y - e0.y), e1.x - e0.x);
            float len = std::max(glm::length(n), 1e-6f);
            n *= winding / len;
            tri.n[i] = n * scale;
            tri.k[i] = glm::dot(n, c * (1 - scale) - e0);
        }
        return tri;
    };
    const Tri tris[4] = {make_tri(tip, left, notch, 1), make_tri(tip, notch, right, 1),
                         make_tri(tip, left, notch, shrink), make_tri(tip, notch, right, shrink)};
    // Samples lie within 0.36 texels of the centre (a little more for the grown shape's
    // edges, which the scale brings closer); a margin keeps rounding on the safe side. Along a
    // row of centres each edge function is linear: one run of texels lies surely outside the
    // edge, one surely inside, the few between are unsure. The runs are worked out a little
    // short, so that rounding in them only ever makes a texel unsure.
    constexpr float margin = 0.38f + 0.002f;
    enum Side : signed char { Outside, Unsure, Inside };
    struct EdgeRow {
        int below, above;  // texels x < below are on side low, x >= above on side high
        Side low, high;
    };
    auto edge_row = [&](Vec2 n, float k, float cy) {
        const float a = n.x, b = n.y * cy + k;
        auto first_above = [](float t) { return static_cast<int>(std::floor(std::clamp(t, -1e6f, 1e6f) - 0.5f)) + 1; };
        auto first_not_below = [](float t) { return static_cast<int>(std::ceil(std::clamp(t, -1e6f, 1e6f) - 0.5f)); };
        if (std::fabs(a) < 1e-6f) {
            Side s = b > margin + 1e-3f ? Inside : b < -margin - 1e-3f ? Outside : Unsure;
            return EdgeRow{0, 0, s, s};
        }
        const float t_in = (margin - b) / a, t_out = (-margin - b) / a;  // where a cx + b = +-margin
        if (a > 0) return EdgeRow{first_not_below(t_out), first_above(t_in), Outside, Inside};
        return EdgeRow{first_not_below(t_in), first_above(t_out), Inside, Outside};
    };
    // A triangle at one texel: its edges' sides, and Inside or Outside for all its samples
    // when that is sure, else Unsure.
    struct TriAt {
        Side edges[3];
        Side all;
    };
    auto tri_at = [](const EdgeRow* rows, int x) {
        TriAt t{};
        t.all = Inside;
        for (int i = 0; i < 3; ++i) {
            const EdgeRow& r = rows[i];
            Side s = x < r.below ? r.low : x >= r.above ? r.high : Unsure;
            t.edges[i] = s;
            if (s == Outside) t.all = Outside;
            else if (s == Unsure && t.all == Inside) t.all = Unsure;
        }
        return t;
    };
    // Whether a sample lies in the triangle, exactly as in_tri says: where one edge is surely
    // inside, in_tri holds when each unsure edge's own test does.
    auto tri_holds = [](const Tri& tri, const TriAt& at, Vec2 q) {
        if (at.all != Unsure) return at.all == Inside;
        if (at.edges[0] != Inside && at.edges[1] != Inside && at.edges[2] != Inside) return in_tri(tri.v[0], tri.v[1], tri.v[2], q);
        for (int i = 0; i < 3; ++i) {
            if (at.edges[i] == Inside) continue;
            float e = edge(tri.v[i], tri.v[(i + 1) % 3], q);
            if (tri.clockwise ? e > 0 : e < 0) return false;
        }
        return true;
    };
    // Along the row, the texels a triangle surely holds whole (every edge surely inside) and
    // those it may reach (no edge surely outside) are each one run.
    struct Runs {
        int sure_first, sure_end, may_first, may_end;
        bool sure(int x) const { return x >= sure_first && x < sure_end; }
        bool may(int x) const { return x >= may_first && x < may_end; }
    };
    auto runs_of = [](const EdgeRow* rows, int lo, int hi) {
        Runs r{lo, hi, lo, hi};
        for (int i = 0; i < 3; ++i) {
            const EdgeRow& e = rows[i];
            if (e.low == e.high) {
                if (e.low != Inside) r.sure_end = r.sure_first;
                if (e.low == Outside) r.may_end = r.may_first;
            } else if (e.high == Inside) {
                r.sure_first = std::max(r.sure_first, e.above);
                r.may_first = std::max(r.may_first, e.below);
            } else {
                r.sure_end = std::min(r.sure_end, e.below);
                r.may_end = std::min(r.may_end, e.above);
            }
        }
        return r;
    };
    // 4 when one of the two triangles surely holds all four samples, 0 when neither may hold
    // any, -1 when unsure.
    auto settled = [](const Runs& a, const Runs& b, int x) {
        if (a.sure(x) || b.sure(x)) return 4;
        if (!a.may(x) && !b.may(x)) return 0;
        return -1;
    };

    // The few pixel values there are (0–4 samples inside, 0–4 near), made once.
    const Color outline{0.1f, 0.1f, 0.1f, 1};
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    std::uint8_t value[5][5][4];
    for (int inside = 0; inside <= 4; ++inside)
        for (int near = 0; near <= 4; ++near) {
            Color px{0, 0, 0, 0};
            if (near) px = {outline.r, outline.g, outline.b, near / 4.0f};
            if (inside) {
                px = mix(px, color, inside / 4.0f);
                px.a = std::max(px.a, inside / 4.0f);
            }
            value[inside][near][0] = byte(px.r);
            value[inside][near][1] = byte(px.g);
            value[inside][near][2] = byte(px.b);
            value[inside][near][3] = byte(px.a);
        }

    // Texels outside the grown arrow's box are clear.
    auto& pixels = t.edit_pixels();
    std::fill(pixels.begin(), pixels.end(), std::uint8_t{0});
    Vec2 lo = c, hi = c;
    for (Vec2 v : {tip, left, right, notch}) {
        lo = glm::min(lo, c + (v - c) / shrink);
        hi = glm::max(hi, c + (v - c) / shrink);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x)) - 1), x1 = std::min(t.width(), static_cast<int>(std::ceil(hi.x)) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(lo.y)) - 1), y1 = std::min(t.height(), static_cast<int>(std::ceil(hi.y)) + 1);
    for (int y = y0; y < y1; ++y) {
        const float cy = y + 0.5f;
        EdgeRow rows[4][3];
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i) rows[k][i] = edge_row(tris[k].n[i], tris[k].k[i], cy);
        Runs runs[4];
        for (int k = 0; k < 4; ++k) runs[k] = runs_of(rows[k], x0, x1);
        // Texels the outline's triangles cannot reach stay clear.
        int from = x1, to = x0;
        for (int k = 2; k < 4; ++k)
            if (runs[k].may_first < runs[k].may_end) {
                from = std::min(from, runs[k].may_first);
                to = std::max(to, runs[k].may_end);
            }
        for (int x = from; x < to; ++x) {
            // Four samples a texel smooth the edges; a slightly grown arrow behind gives the outline.
            int near = settled(runs[2], runs[3], x);
            int inside = near == 0 ? 0 : settled(runs[0], runs[1], x);
            if (inside < 0) {
                const TriAt a = tri_at(rows[0], x), b = tri_at(rows[1], x);
                inside = 0;
                for (int s = 0; s < 4; ++s) {
                    Vec2 q(x + 0.25f + 0.5f * (s & 1), y + 0.25f + 0.5f * (s >> 1));
                    inside += tri_holds(tris[0], a, q) || tri_holds(tris[1], b, q);
                }
            }
            if (near < 0) {
                const TriAt a = tri_at(rows[2], x), b = tri_at(rows[3], x);
                near = 0;
                for (int s = 0; s < 4; ++s) {
                    Vec2 q(x + 0.25f + 0.5f * (s & 1), y + 0.25f + 0.5f * (s >> 1));
                    Vec2 m = c + (q - c) * shrink;
                    near += tri_holds(tris[2], a, m) || tri_holds(tris[3], b, m);
                }
            }
            const std::uint8_t* v = value[inside][near];
            std::size_t i = (static_cast<std::size_t>(y) * t.width() + x) * 4;
            pixels[i] = v[0];
            pixels[i + 1] = v[1];
            pixels[i + 2] = v[2];
            pixels[i + 3] = v[3];
        }
    }
    t.changed();
}

}  // namespace sky::platform
