#pragma once
// Still renderers, filed by where their world boxes lie: square blocks on the ground plane,
// gathered into regions, each with a box around everything filed in it; within a block, the
// entries of each layer are kept together as boxes in arrays (a bucket), so that a view tests a
// bucket's boxes in one sweep. Each pass works out which cameras see each entry, as testing it
// on its own would say, but by regions: a region or block out of every view has its entries
// unseen, a bucket wholly inside a view (planes and its layer's far distance) has them all
// seen, and only buckets on a view's edge test their boxes, each against just the planes
// through the block around them. Each entry keeps the cameras that saw it last, so a bucket
// whose verdict stands costs one test and its entries are not touched; the pass hands back only
// the entries whose verdict changed. Boxes too big for a block are kept in a list tested every
// time.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/bounds.h"
#include "engine/render/camera_cull.h"

namespace sky {
class Renderer;
}

namespace sky::render_detail {

struct GridHandle {
    int cell = -1;  // the bucket; -1: not filed; big_cell: the list of big boxes
    int slot = -1;
};

class StaticGrid {
public:
    static constexpr int big_cell = -2;
    static constexpr int region_slots = 64;  // blocks a region can hold
    // Boxes as centres and extents, one array an axis, so that a view tests them all in one
    // sweep.
    template <int N>
    struct Boxes {
        static constexpr int size = N;
        float cx[N] = {}, cy[N] = {}, cz[N] = {};
        float ex[N] = {}, ey[N] = {}, ez[N] = {};
        void set(int slot, const Bounds& b) {
            const Vec3 c = b.center(), e = b.extents();
            const auto i = static_cast<std::size_t>(slot);
            cx[i] = c.x, cy[i] = c.y, cz[i] = c.z, ex[i] = e.x, ey[i] = e.y, ez[i] = e.z;
        }
    };

    struct Entry {
        Renderer* renderer;
        Bounds bounds;
        int layer;
        std::uint32_t mask;  // the cameras that saw it in the latest pass (bit per camera)
        Vec3 centre, extent;  // bounds.center() and bounds.extents(), worked out once
    };
    struct MaskChange {
        Renderer* renderer;
        std::uint32_t mask;
    };

    // Files a renderer seen by the cameras in mask in the pass it was last tested in.
    GridHandle insert(Renderer* r, const Bounds& b, int layer, std::uint32_t mask);
    // Takes the entry out; the entry moved into its slot, if any, gets handle h through moved.
    void erase(GridHandle h, Renderer*& moved);
    bool empty() const { return count_ == 0; }
    template <class F>
    void for_each(F&& f) const {
        for (const Entry& e : big_) f(e);
        for (const Bucket& b : buckets_)
            for (std::size_t i = 0; i < b.renderers.size(); ++i) f(b.entry(i));
    }
    // One pass with these cameras: every entry's mask becomes the cameras whose sees() passes
    // for it (testing only the planes through its block; the others hold it). Returns the
    // entries whose mask changed, with the new mask, valid until the next update.
    const std::vector<MaskChange>& update(const CameraCull* culls, std::size_t count);

private:
    // The entries of one layer in one block.
    struct Bucket {
        Bounds bounds;  // around every entry filed since it was last empty
        int layer = 0;
        int block = -1;
        std::vector<Renderer*> renderers;
        std::vector<Bounds> boxes;
        std::vector<float> cx, cy, cz, ex, ey, ez;  // each box's centre and extents
        std::vector<std::uint32_t> masks;
        bool uniform_valid = false;  // every entry's mask is uniform
        std::uint32_t uniform = 0;
        Entry entry(std::size_t i) const {
            return {renderers[i], boxes[i], layer, masks[i], {cx[i], cy[i], cz[i]}, {ex[i], ey[i], ez[i]}};
        }
    };
    struct Block {
        Bounds bounds;  // around every bucket filed since it was last empty
        std::uint32_t layers = 0;  // of every entry filed since it was last empty
        std::vector<int> buckets;
        int region = -1;
        int slot = -1;  // its place in the region
        int filled = 0;     // entries in its buckets
        bool unseen = true;  // every entry in its buckets has mask 0
    };
    struct Region {
        Bounds bounds;  // around every block filed since it was last empty
        std::vector<int> blocks;  // by slot
        Boxes<region_slots> boxes;  // of its blocks
        int filled = 0;
        bool unseen = true;
    };
    static std::uint64_t key(int x, int z) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(z);
    }
    int block_for(const Vec3& p);
    int bucket_for(int block, int layer);
    void set(Entry& e, std::uint32_t mask) {
        if (e.mask == mask) return;
        e.mask = mask;
        changes_.push_back({e.renderer, mask});
    }
    void set_all(Bucket& b, std::uint32_t mask);
    void hide(Block& b);
    // The block's buckets against the cameras in reach (bits), each camera testing only the
    // planes through the block (cut[i], bit per plane); false when no entry is seen.
    bool update_block(const Block& b, const CameraCull* culls, std::size_t count, std::uint32_t reach, const std::uint8_t* cut);
    // The bucket's boxes one by one: full (bits) sees them all; each camera in edge tests them
    // against the planes in cut[i] and its far distance for the bucket's layer.
    void sweep(Bucket& b, const CameraCull* culls, std::size_t count, std::uint32_t full, std::uint32_t edge,
               const std::uint8_t* cut);

    std::vector<Bucket> buckets_;
    std::vector<Block> blocks_;
    std::vector<Region> regions_;
    std::unordered_map<std::uint64_t, int> block_index_, region_index_;
    std::vector<Entry> big_;
    std::size_t count_ = 0;
    std::vector<MaskChange> changes_;
    std::vector<std::uint32_t> swept_, outs_;  // a sweep's new masks and boxes out (kept to allocate nothing)
};

}  // namespace sky::render_detail
