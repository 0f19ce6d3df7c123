#include "engine/render/static_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace sky::render_detail {
namespace {

constexpr float block_size = 256;  // metres: big enough that most sweeps hold many boxes
constexpr int region_blocks = 8;    // a region is 8 x 8 blocks
static_assert(region_blocks * region_blocks <= StaticGrid::region_slots);
constexpr float big_extent = 64;    // boxes wider than this (half-size) go in the big list
// Grown a little past what they hold, so that rounding never culls a box whose entries the
// one-by-one test would pass.
constexpr float margin = 0.01f;

// Rounds down where plain division rounds toward zero: with b = 4, -1 and -4 give -1, and -5 gives
// -2. Plain division would put cells -3 to 3 in block 0, seven a side, too many for its 16 slots.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// first drops the old box of a cell, block or region that had emptied. Each level grows from the
// box below it, so the margins add up outward.
void grow(Bounds& into, const Bounds& b, bool first) {
    Bounds g = b;
    g.expand(margin);
    if (first) into = g;
    else {
        into.min = glm::min(into.min, g.min);
        into.max = glm::max(into.max, g.max);
    }
}

// For every box at once: whether it lies out of the view (some plane or the far limit leaves it
// out), and which of the planes in cut pass through it (bit i: planes[i]). The planes left out
// of cut hold every box (a box around them all lies inside them) and are not tested. Each
// plane's sums are Frustum::classify's, a box a lane; only the first n boxes (the slots in use)
// are looked at.
template <class Boxes>
void classify_all(const Frustum& f, float far, const Boxes& b, int n, unsigned cut, std::uint8_t* outs, std::uint8_t* cuts) {
    int out[Boxes::size] = {}, part[Boxes::size] = {};
    for (unsigned m = cut; m; m &= m - 1) {
        const int k = std::countr_zero(m);
        const Vec4& p = f.planes[k];
        const float ax = std::fabs(p.x), ay = std::fabs(p.y), az = std::fabs(p.z);
        for (int j = 0; j < n; ++j) {
            float r = b.ex[j] * ax + b.ey[j] * ay + b.ez[j] * az;
            float d = p.x * b.cx[j] + p.y * b.cy[j] + p.z * b.cz[j] + p.w;
            out[j] |= d + r < 0;
            part[j] |= (d - r < 0) << k;
        }
    }
    const Vec3 fw = f.forward, eye = f.eye;
    const float ax = std::fabs(fw.x), ay = std::fabs(fw.y), az = std::fabs(fw.z);
    for (int j = 0; j < n; ++j) {
        float reach = b.ex[j] * ax + b.ey[j] * ay + b.ez[j] * az;
        float nearest = fw.x * (b.cx[j] - eye.x) + fw.y * (b.cy[j] - eye.y) + fw.z * (b.cz[j] - eye.z) - reach;
        out[j] |= !(nearest <= far);
    }
    for (int j = 0; j < n; ++j) {
        outs[j] = static_cast<std::uint8_t>(out[j]);
        cuts[j] = static_cast<std::uint8_t>(part[j]);
    }
}

// The same for one box, testing the planes in planes: false when it lies out of the view, else
// cut gets the planes through it.
bool classify_one(const Frustum& f, float far, const Bounds& box, unsigned planes, unsigned& cut) {
    const Vec3 c = box.center(), e = box.extents();
    cut = 0;
    for (; planes; planes &= planes - 1) {
        const int k = std::countr_zero(planes);
        const Vec4& p = f.planes[k];
        float r = e.x * std::fabs(p.x) + e.y * std::fabs(p.y) + e.z * std::fabs(p.z);
        float d = glm::dot(Vec3(p), c) + p.w;
        if (d + r < 0) return false;
        if (d - r < 0) cut |= 1u << k;
    }
    return f.within_far_at(c, e, far);
}

constexpr unsigned all_planes = (1u << 5) - 1;

}  // namespace

int StaticGrid::block_for(const Vec3& p) {
    int x = static_cast<int>(std::floor(p.x / block_size)), z = static_cast<int>(std::floor(p.z / block_size));
    auto [it, added] = block_index_.try_emplace(key(x, z), static_cast<int>(blocks_.size()));
    if (added) {
        blocks_.push_back({});
        auto [rit, region_added] =
            region_index_.try_emplace(key(floor_div(x, region_blocks), floor_div(z, region_blocks)), static_cast<int>(regions_.size()));
        if (region_added) regions_.push_back({});
        Region& region = regions_[static_cast<std::size_t>(rit->second)];
        blocks_.back().slot = static_cast<int>(region.blocks.size());
        region.blocks.push_back(it->second);
        blocks_.back().region = rit->second;
    }
    return it->second;
}

int StaticGrid::bucket_for(int block, int layer) {
    Block& b = blocks_[static_cast<std::size_t>(block)];
    for (int bi : b.buckets)
        if (buckets_[static_cast<std::size_t>(bi)].layer == layer) return bi;
    const int bi = static_cast<int>(buckets_.size());
    buckets_.push_back({});
    buckets_.back().layer = layer;
    buckets_.back().block = block;
    b.buckets.push_back(bi);
    return bi;
}

GridHandle StaticGrid::insert(Renderer* r, const Bounds& b, int layer, std::uint32_t mask) {
    ++count_;
    Vec3 e = b.extents(), c = b.center();
    bool finite = std::isfinite(c.x) && std::isfinite(c.z) && std::isfinite(e.x) && std::isfinite(e.z);
    if (!finite || e.x > big_extent || e.z > big_extent) {
        big_.push_back({r, b, layer, mask, c, e});
        return {big_cell, static_cast<int>(big_.size() - 1)};
    }
    const int block_i = block_for(c);
    const int bucket_i = bucket_for(block_i, layer);
    Bucket& bucket = buckets_[static_cast<std::size_t>(bucket_i)];
    grow(bucket.bounds, b, bucket.renderers.empty());
    bucket.uniform_valid = bucket.uniform_valid && bucket.uniform == mask;
    Block& block = blocks_[static_cast<std::size_t>(block_i)];
    if (block.filled == 0) block.layers = 0;
    block.layers |= 1u << layer;
    grow(block.bounds, bucket.bounds, block.filled == 0);
    ++block.filled;
    block.unseen = block.unseen && mask == 0;
    Region& region = regions_[static_cast<std::size_t>(block.region)];
    grow(region.bounds, block.bounds, region.filled == 0);
    region.boxes.set(block.slot, block.bounds);
    ++region.filled;
    region.unseen = region.unseen && mask == 0;
    bucket.renderers.push_back(r);
    bucket.boxes.push_back(b);
    bucket.cx.push_back(c.x), bucket.cy.push_back(c.y), bucket.cz.push_back(c.z);
    bucket.ex.push_back(e.x), bucket.ey.push_back(e.y), bucket.ez.push_back(e.z);
    bucket.masks.push_back(mask);
    return {bucket_i, static_cast<int>(bucket.renderers.size() - 1)};
}

namespace {
template <class T>
void take_slot(std::vector<T>& v, std::size_t slot) {
    v[slot] = v.back();
    v.pop_back();
}
}  // namespace

void StaticGrid::erase(GridHandle h, Renderer*& moved) {
    moved = nullptr;
    if (h.cell == -1) return;
    --count_;
    auto slot = static_cast<std::size_t>(h.slot);
    if (h.cell == big_cell) {
        if (slot + 1 != big_.size()) {
            big_[slot] = big_.back();
            moved = big_[slot].renderer;
        }
        big_.pop_back();
        return;
    }
    Bucket& b = buckets_[static_cast<std::size_t>(h.cell)];
    if (slot + 1 != b.renderers.size()) moved = b.renderers.back();
    take_slot(b.renderers, slot), take_slot(b.boxes, slot), take_slot(b.masks, slot);
    take_slot(b.cx, slot), take_slot(b.cy, slot), take_slot(b.cz, slot);
    take_slot(b.ex, slot), take_slot(b.ey, slot), take_slot(b.ez, slot);
    Block& block = blocks_[static_cast<std::size_t>(b.block)];
    --block.filled;
    --regions_[static_cast<std::size_t>(block.region)].filled;
}

void StaticGrid::set_all(Bucket& b, std::uint32_t mask) {
    if (b.uniform_valid && b.uniform == mask) return;
    for (std::size_t i = 0; i < b.masks.size(); ++i)
        if (b.masks[i] != mask) {
            b.masks[i] = mask;
            changes_.push_back({b.renderers[i], mask});
        }
    b.uniform_valid = true;
    b.uniform = mask;
}

void StaticGrid::hide(Block& b) {
    if (b.unseen) return;
    for (int bi : b.buckets) set_all(buckets_[static_cast<std::size_t>(bi)], 0);
    b.unseen = true;
}

void StaticGrid::sweep(Bucket& b, const CameraCull* culls, std::size_t count, std::uint32_t full, std::uint32_t edge,
                       const std::uint8_t* cut) {
    const std::size_t n = b.masks.size();
    swept_.assign(n, full);
    outs_.resize(n);
    std::uint32_t* masks = swept_.data();
    std::uint32_t* out = outs_.data();
    const float *cx = b.cx.data(), *cy = b.cy.data(), *cz = b.cz.data();
    const float *ex = b.ex.data(), *ey = b.ey.data(), *ez = b.ez.data();
    for (std::size_t i = 0; i < count; ++i) {
        const CameraCull& cam = culls[i];
        if (!(edge & cam.bit)) continue;
        // Frustum::intersects_at for each box, a box a lane: the same sums in the same order.
        const Frustum& f = cam.frustum;
        std::uint32_t bit = cam.bit;
        const float far = cam.far[b.layer];
        const Vec3 fw = f.forward, eye = f.eye;
        const float fx = std::fabs(fw.x), fy = std::fabs(fw.y), fz = std::fabs(fw.z);
        // Out by a plane first (only those through the block), then the far distance.
        std::fill(out, out + n, 0u);
        for (unsigned m = cut[i]; m; m &= m - 1) {
            const Vec4& p = f.planes[std::countr_zero(m)];
            const float ax = std::fabs(p.x), ay = std::fabs(p.y), az = std::fabs(p.z);
            for (std::size_t j = 0; j < n; ++j) {
                float r = ex[j] * ax + ey[j] * ay + ez[j] * az;
                out[j] |= p.x * cx[j] + p.y * cy[j] + p.z * cz[j] + p.w + r < 0;
            }
        }
        for (std::size_t j = 0; j < n; ++j) {
            float reach = ex[j] * fx + ey[j] * fy + ez[j] * fz;
            float nearest = fw.x * (cx[j] - eye.x) + fw.y * (cy[j] - eye.y) + fw.z * (cz[j] - eye.z) - reach;
            masks[j] |= !out[j] && nearest <= far ? bit : 0u;
        }
    }
    b.uniform_valid = false;
    for (std::size_t j = 0; j < n; ++j)
        if (b.masks[j] != masks[j]) {
            b.masks[j] = masks[j];
            changes_.push_back({b.renderers[j], masks[j]});
        }
}

bool StaticGrid::update_block(const Block& b, const CameraCull* culls, std::size_t count, std::uint32_t reach,
                              const std::uint8_t* cut) {
    bool seen = false;
    for (int bi : b.buckets) {
        Bucket& bucket = buckets_[static_cast<std::size_t>(bi)];
        if (bucket.masks.empty()) continue;
        const std::uint32_t layer_bit = 1u << bucket.layer;
        // Per camera: the bucket unseen (out of view, or not its layer), wholly seen, or on the
        // edge, with the planes through it.
        std::uint32_t full = 0, edge = 0;
        std::uint8_t bucket_cut[32] = {};
        for (std::size_t i = 0; i < count; ++i) {
            const CameraCull& cam = culls[i];
            if (!(reach & cam.bit) || !(cam.layers & layer_bit)) continue;
            const float far = cam.far[bucket.layer];
            unsigned through = 0;
            if (!classify_one(cam.frustum, far, bucket.bounds, cut[i], through)) continue;
            bucket_cut[i] = static_cast<std::uint8_t>(through);
            if (through == 0 && cam.frustum.wholly_within_far(bucket.bounds, far)) full |= cam.bit;
            else edge |= cam.bit;
        }
        if (edge) sweep(bucket, culls, count, full, edge, bucket_cut);
        else set_all(bucket, full);
        seen = seen || full || edge;
    }
    return seen;
}

const std::vector<StaticGrid::MaskChange>& StaticGrid::update(const CameraCull* culls, std::size_t count) {
    changes_.clear();
    for (Entry& e : big_) {
        std::uint32_t mask = 0;
        for (std::size_t i = 0; i < count; ++i)
            if (culls[i].sees_at(e.layer, e.centre, e.extent)) mask |= culls[i].bit;
        set(e, mask);
    }
    // Regions, then blocks, then buckets: a box out of a camera's view holds nothing it sees,
    // and a plane that holds a box holds everything in it, so what lies inside is tested only
    // against the planes through the box around it.
    for (Region& region : regions_) {
        if (region.filled == 0) continue;
        std::uint32_t region_reach = 0;
        unsigned region_cut[32] = {};
        for (std::size_t i = 0; i < count; ++i)
            if (classify_one(culls[i].frustum, culls[i].far_max, region.bounds, all_planes, region_cut[i]))
                region_reach |= culls[i].bit;
        if (!region_reach) {
            if (!region.unseen)
                for (int bi : region.blocks) hide(blocks_[static_cast<std::size_t>(bi)]);
            region.unseen = true;
            continue;
        }
        std::uint8_t outs[32][region_slots], cuts[32][region_slots];
        const int n = static_cast<int>(region.blocks.size());
        for (std::size_t i = 0; i < count; ++i)
            if (region_reach & culls[i].bit) classify_all(culls[i].frustum, culls[i].far_max, region.boxes, n, region_cut[i], outs[i], cuts[i]);
        bool unseen = true;
        for (std::size_t slot = 0; slot < region.blocks.size(); ++slot) {
            Block& b = blocks_[static_cast<std::size_t>(region.blocks[slot])];
            if (b.filled == 0) continue;
            std::uint32_t reach = 0;
            std::uint8_t cut[32];
            for (std::size_t i = 0; i < count; ++i) {
                cut[i] = cuts[i][slot];
                if ((region_reach & culls[i].bit) && !outs[i][slot]) reach |= culls[i].bit;
            }
            if (reach) b.unseen = !update_block(b, culls, count, reach, cut);
            else hide(b);
            unseen = unseen && b.unseen;
        }
        region.unseen = unseen;
    }
    return changes_;
}

}  // namespace sky::render_detail
