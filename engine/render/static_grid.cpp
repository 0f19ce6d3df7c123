#include "engine/render/static_grid.h"

#include <cmath>

namespace sky::render_detail {
namespace {

constexpr float cell_size = 32;     // metres
constexpr int block_cells = 4;      // a block is 4 x 4 cells
constexpr int region_blocks = 8;    // a region is 8 x 8 blocks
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
        if (block_added) {
            blocks_.push_back({});
            int bx = floor_div(x, block_cells), bz = floor_div(z, block_cells);
            auto [rit, region_added] = region_index_.try_emplace(key(floor_div(bx, region_blocks), floor_div(bz, region_blocks)),
                                                                 static_cast<int>(regions_.size()));
            if (region_added) regions_.push_back({});
            regions_[static_cast<std::size_t>(rit->second)].blocks.push_back(bit->second);
            blocks_.back().region = rit->second;
        }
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
    if (block.filled == 0) block.layers = 0;
    block.layers |= 1u << layer;
    grow(block.bounds, cell.bounds, block.filled == 0);
    ++block.filled;
    block.unseen = block.unseen && mask == 0;
    Region& region = regions_[static_cast<std::size_t>(block.region)];
    grow(region.bounds, block.bounds, region.filled == 0);
    ++region.filled;
    region.unseen = region.unseen && mask == 0;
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

bool StaticGrid::update_block(const Block& b, const CameraCull* culls, std::size_t count, std::uint32_t reach) {
    // Wholly inside every view that reaches it: each of its entries is seen by all of those.
    std::uint32_t whole = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const CameraCull& cam = culls[i];
        if ((reach & cam.bit) && cam.frustum.classify(b.bounds, cam.far_max) == 2 && cam.sees_all_inside(b.layers, b.bounds))
            whole |= cam.bit;
    }
    if (whole == reach) {
        for (int ci : b.cells) set_all(cells_[static_cast<std::size_t>(ci)], whole);
        return true;
    }
    bool seen = false;
    for (int ci : b.cells) {
        Cell& c = cells_[static_cast<std::size_t>(ci)];
        if (c.entries.empty()) continue;
        // Per camera: the cell out of view, wholly seen, or on the edge (inside: within its planes).
        std::uint32_t full = 0, edge = 0, inside = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const CameraCull& cam = culls[i];
            if (!(reach & cam.bit)) continue;
            const int seen = cam.frustum.classify(c.bounds, cam.far_max);
            if (!seen) continue;
            const bool within = seen == 2;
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
    // Regions, then blocks, then cells: a box out of a camera's view holds nothing it sees.
    for (Region& region : regions_) {
        if (region.filled == 0) continue;
        std::uint32_t region_reach = 0;
        for (std::size_t i = 0; i < count; ++i)
            if (culls[i].frustum.intersects(region.bounds, culls[i].far_max)) region_reach |= culls[i].bit;
        if (!region_reach) {
            if (!region.unseen)
                for (int bi : region.blocks) hide(blocks_[static_cast<std::size_t>(bi)]);
            region.unseen = true;
            continue;
        }
        bool unseen = true;
        for (int bi : region.blocks) {
            Block& b = blocks_[static_cast<std::size_t>(bi)];
            if (b.filled == 0) continue;
            std::uint32_t reach = 0;
            for (std::size_t i = 0; i < count; ++i)
                if ((region_reach & culls[i].bit) && culls[i].frustum.intersects(b.bounds, culls[i].far_max)) reach |= culls[i].bit;
            if (reach) b.unseen = !update_block(b, culls, count, reach);
            else hide(b);
            unseen = unseen && b.unseen;
        }
        region.unseen = unseen;
    }
    return changes_;
}

}  // namespace sky::render_detail
