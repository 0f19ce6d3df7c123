/*
 * Duplicates an object tree in two passes that share one map from source parts to their copies.
 * The first pass walks the tree, makes detached objects and bare components, and records each
 * pair. The second reads every declared field through the type's field table, redirects references
 * found in the map and writes the result to the copy. It must wait for the whole first pass, since
 * a field may refer to a part further down the tree.
 */
#include "engine/core/clone.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/reflect/type_info.h"

namespace sky {
namespace {

struct CloneMap {
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    std::vector<std::pair<const Component*, Component*>> pairs;
};

// A reference missing from the map, null included, keeps its value. Lists and records recurse, so
// a list holding one inner and one outer object has only the first entry replaced.
void remap(FieldValue& v, const CloneMap& map) {
    if (auto o = v.as<GameObject*>()) {
        if (auto it = map.objects.find(*o); it != map.objects.end()) *o = it->second;
    } else if (auto c = v.as<Component*>()) {
        if (auto it = map.components.find(*c); it != map.components.end()) *c = it->second;
    } else if (auto list = v.as<FieldList>()) {
        for (auto& x : *list) remap(x, map);
    } else if (auto rec = v.as<FieldRecord>()) {
        for (auto& [name, x] : *rec) remap(x, map);
    } else if (auto b = v.as<BindingValue>()) {
        if (auto it = map.components.find(b->target); it != map.components.end()) b->target = it->second;
    }
}

}  // namespace

// Shells first (objects and default components), so that every reference inside the tree has
// its counterpart before any field is copied.
class Cloner {
public:
    explicit Cloner(Engine& engine) : engine_(engine) {}

    std::unique_ptr<GameObject> shell(const GameObject& src) {
        std::unique_ptr<GameObject> dst = engine_.create_detached(src.name_);
        dst->tag_ = src.tag_;
        dst->layer_ = src.layer_;
        dst->active_self_ = src.active_self_;
        dst->transform_.local_position_ = src.transform_.local_position_;
        dst->transform_.local_rotation_ = src.transform_.local_rotation_;
        dst->transform_.local_scale_ = src.transform_.local_scale_;
        dst->transform_.mark_dirty();
        map_.objects[&src] = dst.get();
        for (const auto& c : src.components_) {
            // A component skipped here never enters the map, so copied fields that refer to it
            // still point to the original.
            if (c->destroy_pending_ || !c->type().create) continue;
            std::unique_ptr<Component> copy = c->type().create();
            copy->owner_ = dst.get();
            copy->enabled_ = c->enabled_;
            map_.components[c.get()] = copy.get();
            map_.pairs.emplace_back(c.get(), copy.get());
            dst->components_.push_back(std::move(copy));
        }
        for (const auto& child : src.children_) {
            if (child->destroy_pending_ && child->in_scene_) continue;
            std::unique_ptr<GameObject> c = shell(*child);
            c->parent_ = dst.get();
            // The child's own shell call marked it dirty before it had a parent, so it is marked
            // again now that its parent is set.
            c->transform_.mark_dirty();
            dst->children_.push_back(std::move(c));
        }
        return dst;
    }

    void copy_fields() {
        for (auto [src, dst] : map_.pairs) {
            for (const FieldInfo& f : src->type().fields) {
                FieldValue v = f.get(*src);
                remap(v, map_);
                f.set(*dst, v);
            }
        }
    }

private:
    Engine& engine_;
    CloneMap map_;
};

std::unique_ptr<GameObject> clone_tree(Engine& engine, const GameObject& original) {
    Cloner cloner(engine);
    std::unique_ptr<GameObject> root = cloner.shell(original);
    cloner.copy_fields();
    return root;
}

}  // namespace sky
