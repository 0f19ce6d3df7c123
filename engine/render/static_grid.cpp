#include "engine/render/static_grid.h"

#include <cmath>

namespace sky::render_detail {
namespace {

constexpr float cell_size = 32;     // metres
constexpr int block_cells = 8;      // a block is 8 x 8 cells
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

}  // namespace

int StaticGrid::cell_for(const Vec3& p) {
    int x = static_cast<int>(std::floor(p.x / cell_size)), z = static_cast<int>(std::floor(p.z / cell_size));
    auto [it, added] = cell_index_.try_emplace(key(x, z), static_cast<int>(cells_.size()));
    if (added) {
        cells_.push_back({});
        auto [bit, block_added] =
            block_index_.try_emplace(key(floor_div(x, block_cells), floor_div(z, block_cells)), static_cast<int>(blocks_.size()));
        if (block_added) blocks_.push_back({});
        blocks_[static_cast<std::size_t>(bit->second)].cells.push_back(it->second);
        cells_.back().block = bit->second;
    }
    return it->second;
}

GridHandle StaticGrid::insert(Renderer* r, const Bounds& b, int layer, std::uint32_t mask) {
    ++count_;
    Vec3 e = b.extents(), c = b.center();
    bool finite = std::isfinite(c.x) && std::isfinite(c.z) && std::isfinite(e.x) && std::isfinite(e.z);
    if (!finite || e.x > big_extent || e.z > big_extent) {
        big_.push_back({r, b, layer, mask});
        return {big_cell, static_cast<int>(big_.size() - 1)};
    }
    int ci = cell_for(c);
    Cell& cell = cells_[static_cast<std::size_t>(ci)];
    if (cell.entries.empty()) cell.layers = 0;
    grow(cell.bounds, b, cell.entries.empty());
    cell.layers |= 1u << layer;
    cell.uniform_valid = cell.uniform_valid && cell.uniform == mask;
    Block& block = blocks_[static_cast<std::size_t>(cell.block)];
    grow(block.bounds, cell.bounds, block.filled == 0);
    ++block.filled;
    block.unseen = block.unseen && mask == 0;
    cell.entries.push_back({r, b, layer, mask});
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
    }
}

void StaticGrid::set_all(Cell& c, std::uint32_t mask) {
    if (c.uniform_valid && c.uniform == mask) return;
    for (Entry& e : c.entries) set(e, mask);
    c.uniform_valid = true;
    c.uniform = mask;
}

bool StaticGrid::update_block(const Block& b, const CameraCull* culls, std::size_t count, std::uint32_t reach) {
    bool seen = false;
    for (int ci : b.cells) {
        Cell& c = cells_[static_cast<std::size_t>(ci)];
        if (c.entries.empty()) continue;
        // Per camera: the cell out of view, wholly seen, or on the edge (inside: within its planes).
        std::uint32_t full = 0, edge = 0, inside = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const CameraCull& cam = culls[i];
            if (!(reach & cam.bit) || !cam.frustum.intersects(c.bounds, cam.far_max)) continue;
            bool within = cam.frustum.holds(c.bounds);
            if (within && cam.sees_all_inside(c.layers, c.bounds)) full |= cam.bit;
            else {
                edge |= cam.bit;
                if (within) inside |= cam.bit;
            }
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
                if (!(edge & cam.bit)) continue;
                if (inside & cam.bit ? cam.sees_inside(e.layer, e.bounds) : cam.sees(e.layer, e.bounds)) mask |= cam.bit;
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
            if (culls[i].sees(e.layer, e.bounds)) mask |= culls[i].bit;
        set(e, mask);
    }
    for (Block& b : blocks_) {
        if (b.filled == 0) continue;
        std::uint32_t reach = 0;
        for (std::size_t i = 0; i < count; ++i)
            if (culls[i].frustum.intersects(b.bounds, culls[i].far_max)) reach |= culls[i].bit;
        if (reach) {
            b.unseen = !update_block(b, culls, count, reach);
        } else if (!b.unseen) {
            for (int ci : b.cells) set_all(cells_[static_cast<std::size_t>(ci)], 0);
            b.unseen = true;
        }
    }
    return changes_;
}

}  // namespace sky::render_detail
