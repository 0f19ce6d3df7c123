#pragma once
// Still renderers, filed by where their world boxes lie: square cells on the ground plane,
// gathered into blocks of cells, each with a box around everything filed in it. A camera's
// view visits the blocks and cells it reaches and tests only their renderers, so renderers out
// of view cost nothing. Boxes too big for a cell are kept in a list tested every time.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/bounds.h"
#include "engine/render/frustum.h"

namespace sky {
class Renderer;
}

namespace sky::render_detail {

struct GridHandle {
    int cell = -1;  // -1: not filed; big_cell: the list of big boxes
    int slot = -1;
};

class StaticGrid {
public:
    static constexpr int big_cell = -2;

    struct Entry {
        Renderer* renderer;
        Bounds bounds;
        int layer;
    };

    GridHandle insert(Renderer* r, const Bounds& b, int layer);
    // Takes the entry out; the entry moved into its slot, if any, gets handle h through moved.
    void erase(GridHandle h, Renderer*& moved);
    bool empty() const { return count_ == 0; }
    template <class F>
    void for_each(F&& f) const {
        for (const Entry& e : big_) f(e);
        for (const Cell& c : cells_)
            for (const Entry& e : c.entries) f(e);
    }
    // Calls visit(entry, inside) for every entry whose cell or block the frustum may reach
    // within far; inside: its cell lies wholly within the frustum's planes.
    template <class F>
    void query(const Frustum& frustum, float far, F&& visit) const {
        for (const Entry& e : big_) visit(e, false);
        for (const Block& b : blocks_) {
            if (b.filled == 0 || !frustum.intersects(b.bounds, far)) continue;
            for (int ci : b.cells) {
                const Cell& c = cells_[static_cast<std::size_t>(ci)];
                if (c.entries.empty() || !frustum.intersects(c.bounds, far)) continue;
                bool inside = frustum.holds(c.bounds);
                for (const Entry& e : c.entries) visit(e, inside);
            }
        }
    }

private:
    struct Cell {
        Bounds bounds;  // around every entry filed since it was last empty
        std::vector<Entry> entries;
        int block = -1;
    };
    struct Block {
        Bounds bounds;  // around every cell filed since it was last empty
        std::vector<int> cells;
        int filled = 0;  // entries in its cells
    };
    static std::uint64_t key(int x, int z) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(z);
    }
    int cell_for(const Vec3& p);

    std::vector<Cell> cells_;
    std::vector<Block> blocks_;
    std::unordered_map<std::uint64_t, int> cell_index_, block_index_;
    std::vector<Entry> big_;
    std::size_t count_ = 0;
};

}  // namespace sky::render_detail
