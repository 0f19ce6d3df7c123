#pragma once
// Copies an object tree with every declared field. References that point inside the copied
// tree point to the matching part of the copy; references outside stay as they are.
#include <memory>

namespace sky {

class Engine;
class GameObject;

std::unique_ptr<GameObject> clone_tree(Engine& engine, const GameObject& original);

}  // namespace sky
