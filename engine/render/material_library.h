#pragma once
// The engine's shared materials and the textures they load, each made or read once. Keys are
// described in material.h.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace sky {

class Engine;
class Material;
class Texture;

class MaterialLibrary {
public:
    explicit MaterialLibrary(Engine& engine);
    ~MaterialLibrary();

    // The render system's library (installing the system when there is none).
    static MaterialLibrary& of(Engine& engine);

    // The material for a key: a loaded ".json" file or one made by create(). Null, logged the
    // first time, when there is none.
    std::shared_ptr<Material> find(std::string_view key);
    // A new material registered under name (replacing any earlier one of that name).
    std::shared_ptr<Material> create(const std::string& name);
    // A texture from the asset folder, read once; null (logged once) when it cannot be read.
    std::shared_ptr<Texture> texture(const std::string& asset_path);

    // White, lit: what a renderer without a working material draws with.
    const std::shared_ptr<Material>& default_material() const { return default_; }

private:
    std::shared_ptr<Material> load_file(const std::string& key);

    Engine& engine_;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    std::set<std::string, std::less<>> failed_;
    std::shared_ptr<Material> default_;
};

}  // namespace sky
