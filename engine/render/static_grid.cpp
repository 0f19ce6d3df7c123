#include "engine/render/static_grid.h"

#include <bit>
#include <cmath>

namespace sky::render_detail {
namespace {

constexpr float cell_size = 32;     // metres
constexpr int block_cells = 4;      // a block is 4 x 4 cells
constexpr int region_blocks = 8;    // a region is 8 x 8 blocks
static_assert(block_cells * block_cells <= StaticGrid::block_slots);
static_assert(region_blocks * region_blocks <= StaticGrid::region_slots);
constexpr float big_extent = 64;    // boxes wider than this (half-size) go in the big list
// Grown a little past what they hold, so that rounding never culls a cell whose entries the
// one-by-one test would pass.
constexpr float margin = 0.01f;

int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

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

// The same for one box: false when it lies out of the view, else the planes through it in cut.
bool classify_one(const Frustum& f, float far, const Bounds& box, unsigned& cut) {
    const Vec3 c = box.center(), e = box.extents();
    cut = 0;
    for (int k = 0; k < 5; ++k) {
        const Vec4& p = f.planes[k];
        float r = e.x * std::fabs(p.x) + e.y * std::fabs(p.y) + e.z * std::fabs(p.z);
        float d = glm::dot(Vec3(p), c) + p.w;
        if (d + r < 0) return false;
        if (d - r < 0) cut |= 1u << k;
    }
    return f.within_far_at(c, e, far);
}

}  // namespace

int StaticGrid::cell_for(const Vec3& p) {
    int x = static_cast<int>(std::floor(p.x / cell_size)), z = static_cast<int>(std::floor(p.z / cell_size));
    auto [it, added] = cell_index_.try_emplace(key(x, z), static_cast<int>(cells_.size()));
    if (added) {
        cells_.push_back({});
        auto [bit, block_added] =
            block_index_.try_emplace(key(floor_div(x, block_cells), floor_div(z, block_cells)), static_cast<int>(blocks_.size()));
        if (block_added) {
            blocks_.push_back({});
            int bx = floor_div(x, block_cells), bz = floor_div(z, block_cells);
            auto [rit, region_added] = region_index_.try_emplace(key(floor_div(bx, region_blocks), floor_div(bz, region_blocks)),
                                                                 static_cast<int>(regions_.size()));
            if (region_added) regions_.push_back({});
            Region& region = regions_[static_cast<std::size_t>(rit->second)];
            blocks_.back().slot = static_cast<int>(region.blocks.size());
            region.blocks.push_back(bit->second);
            blocks_.back().region = rit->second;
        }
        Block& block = blocks_[static_cast<std::size_t>(bit->second)];
        cells_.back().slot = static_cast<int>(block.cells.size());
        block.cells.push_back(it->second);
        cells_.back().block = bit->second;
    }
    return it->second;
}

GridHandle StaticGrid::insert(Renderer* r, const Bounds& b, int layer, std::uint32_t mask) {
    ++count_;
    Vec3 e = b.extents(), c = b.center();
    bool finite = std::isfinite(c.x) && std::isfinite(c.z) && std::isfinite(e.x) && std::isfinite(e.z);
    if (!finite || e.x > big_extent || e.z > big_extent) {
        big_.push_back({r, b, layer, mask, c, e});
        return {big_cell, static_cast<int>(big_.size() - 1)};
    }
    int ci = cell_for(c);
    Cell& cell = cells_[static_cast<std::size_t>(ci)];
    if (cell.entries.empty()) cell.layers = 0;
    grow(cell.bounds, b, cell.entries.empty());
    cell.layers |= 1u << layer;
    cell.uniform_valid = cell.uniform_valid && cell.uniform == mask;
    Block& block = blocks_[static_cast<std::size_t>(cell.block)];
    if (block.filled == 0) block.layers = 0;
    block.layers |= 1u << layer;
    grow(block.bounds, cell.bounds, block.filled == 0);
    block.boxes.set(cell.slot, cell.bounds);
    ++block.filled;
    block.unseen = block.unseen && mask == 0;
    Region& region = regions_[static_cast<std::size_t>(block.region)];
    grow(region.bounds, block.bounds, region.filled == 0);
    region.boxes.set(block.slot, block.bounds);
    ++region.filled;
    region.unseen = region.unseen && mask == 0;
    cell.entries.push_back({r, b, layer, mask, c, e});
    return {ci, static_cast<int>(cell.entries.size() - 1)};
}

void StaticGrid::erase(GridHandle h, Renderer*& moved) {
    moved = nullptr;
    if (h.cell == -1) return;
    --count_;
    std::vector<Entry>& list = h.cell == big_cell ? big_ : cells_[static_cast<std::size_t>(h.cell)].entries;
    auto slot = static_cast<std::size_t>(h.slot);
    if (slot + 1 != list.size()) {
        list[slot] = list.back();
        moved = list[slot].renderer;
    }
    list.pop_back();
    if (h.cell != big_cell) {
        Block& block = blocks_[static_cast<std::size_t>(cells_[static_cast<std::size_t>(h.cell)].block)];
        --block.filled;
        --regions_[static_cast<std::size_t>(block.region)].filled;
    }
}

void StaticGrid::set_all(Cell& c, std::uint32_t mask) {
    if (c.uniform_valid && c.uniform == mask) return;
    for (Entry& e : c.entries) set(e, mask);
    c.uniform_valid = true;
    c.uniform = mask;
}

void StaticGrid::hide(Block& b) {
    if (b.unseen) return;
    for (int ci : b.cells) set_all(cells_[static_cast<std::size_t>(ci)], 0);
    b.unseen = true;
}

bool StaticGrid::update_block(const Block& b, const CameraCull* culls, std::size_t count, std::uint32_t reach,
                              const std::uint8_t* cut) {
    // Wholly inside every view that reaches it: each of its entries is seen by all of those.
    std::uint32_t whole = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const CameraCull& cam = culls[i];
        if ((reach & cam.bit) && cut[i] == 0 && cam.sees_all_inside(b.layers, b.bounds)) whole |= cam.bit;
    }
    if (whole == reach) {
        for (int ci : b.cells) set_all(cells_[static_cast<std::size_t>(ci)], whole);
        return true;
    }
    // Each reaching camera's verdict on every cell of the block: out of view or not, and the
    // planes through it (none: it lies within them), testing only the planes through the block.
    std::uint8_t outs[32][block_slots], cuts[32][block_slots];
    const int n = static_cast<int>(b.cells.size());
    for (std::size_t i = 0; i < count; ++i)
        if (reach & culls[i].bit) classify_all(culls[i].frustum, culls[i].far_max, b.boxes, n, cut[i], outs[i], cuts[i]);
    bool seen = false;
    for (std::size_t slot = 0; slot < b.cells.size(); ++slot) {
        Cell& c = cells_[static_cast<std::size_t>(b.cells[slot])];
        if (c.entries.empty()) continue;
        // Per camera: the cell out of view, wholly seen, or on the edge.
        std::uint32_t full = 0, edge = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const CameraCull& cam = culls[i];
            if (!(reach & cam.bit) || outs[i][slot]) continue;
            if (cuts[i][slot] == 0 && cam.sees_all_inside(c.layers, c.bounds)) full |= cam.bit;
            else edge |= cam.bit;
        }
        if (!edge) {
            set_all(c, full);
            seen = seen || full;
            continue;
        }
        c.uniform_valid = false;
        for (Entry& e : c.entries) {
            std::uint32_t mask = full;
            for (std::size_t i = 0; i < count; ++i) {
                const CameraCull& cam = culls[i];
                if ((edge & cam.bit) && cam.sees_cut_at(e.layer, e.centre, e.extent, cuts[i][slot])) mask |= cam.bit;
            }
            set(e, mask);
            seen = seen || mask;
        }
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
    // Regions, then blocks, then cells: a box out of a camera's view holds nothing it sees, and
    // a plane that holds a box holds everything in it, so what lies inside is tested only
    // against the planes through the box around it.
    for (Region& region : regions_) {
        if (region.filled == 0) continue;
        std::uint32_t region_reach = 0;
        unsigned region_cut[32] = {};
        for (std::size_t i = 0; i < count; ++i)
            if (classify_one(culls[i].frustum, culls[i].far_max, region.bounds, region_cut[i])) region_reach |= culls[i].bit;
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
