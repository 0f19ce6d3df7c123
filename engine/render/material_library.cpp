/*
 * Turns material keys into shared Material objects and remembers both hits and misses. A lookup
 * tries the registered materials, then the known failures, and only then loads a file, if the key
 * ends in .json. The parsing helpers throw ContentError with the file and place; load_file catches
 * it, logs it and returns null, so one bad setting rejects the whole material. Textures have a
 * cache of their own, so materials that name the same path share one.
 */
#include "engine/render/material_library.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/content/content_error.h"
#include "engine/content/content_json.h"
#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"

namespace sky {
namespace {

using nlohmann::json;

bool ends_with(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

std::vector<float> numbers(const json& j, std::size_t lo, std::size_t hi, const std::string& file,
                           const std::string& place) {
    bool ok = j.is_array() && j.size() >= lo && j.size() <= hi;
    std::vector<float> out;
    if (ok)
        for (const auto& x : j) {
            // JSON numbers are doubles here: a value such as 1e300 is finite yet too large for a
            // float, so the range is checked before the cast.
            double d = x.is_number() ? x.get<double>() : 0.0;
            if (!x.is_number() || !std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) ok = false;
            else out.push_back(static_cast<float>(d));
        }
    if (!ok) {
        // Callers pass either equal bounds or neighbouring ones, such as 3 and 4, so "lo or hi"
        // names every accepted length.
        std::string want = lo == hi ? std::to_string(lo) : std::to_string(lo) + " or " + std::to_string(hi);
        throw ContentError(file, place, "expected an array of " + want + " finite numbers, got " + j.dump());
    }
    return out;
}

bool flag(const json& j, const std::string& file, const std::string& place) {
    if (!j.is_boolean()) throw ContentError(file, place, "expected a bool, got " + j.dump());
    return j.get<bool>();
}

Color color_of(const json& j, const std::string& file, const std::string& place) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Seven characters are # and three hex pairs, nine add alpha. Checking every digit first
        // means stoi below cannot fail.
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                  s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!ok) throw ContentError(file, place, "expected \"#rrggbb\" or \"#rrggbbaa\", got " + j.dump());
        // For "#ff8000", byte(3) reads "80", which is 128, and gives about 0.502.
        auto byte = [&](std::size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
        return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
    }
    auto n = numbers(j, 3, 4, file, place);
    return {n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f};
}

}  // namespace

// The default material is held outside the name map, so find does not return it for the key
// "default".
MaterialLibrary::MaterialLibrary(Engine& engine)
    : engine_(engine), default_(std::make_shared<Material>("default")) {}

MaterialLibrary::~MaterialLibrary() = default;

MaterialLibrary& MaterialLibrary::of(Engine& engine) { return RenderSystem::of(engine).materials(); }

std::shared_ptr<Material> MaterialLibrary::create(const std::string& name) {
    auto m = std::make_shared<Material>(name);
    // Replaces an earlier material of the same name for later lookups; a MaterialRef that has
    // already resolved keeps what it found, even null, until its key is set again.
    materials_[name] = m;
    failed_.erase(name);
    return m;
}

std::shared_ptr<Material> MaterialLibrary::find(std::string_view key) {
    if (auto it = materials_.find(key); it != materials_.end()) return it->second;
    // A known failure returns quietly, so its error is logged once however many fields name the
    // key.
    if (failed_.count(key)) return nullptr;
    std::string k(key);
    std::shared_ptr<Material> m;
    if (ends_with(key, ".json")) m = load_file(k);
    else Log::error("no material named \"" + k + "\" (a material file's key ends in .json)");
    if (m) materials_[k] = m;
    else failed_.insert(k);
    return m;
}

std::shared_ptr<Material> MaterialLibrary::load_file(const std::string& key) {
    std::filesystem::path path = engine_.content().resolve_asset(key);
    try {
        json j = read_content_json(path, key);
        if (!j.is_object()) throw ContentError(key, "$", "expected an object of material settings");
        auto m = std::make_shared<Material>(key);
        // Settings absent from the file keep the Material's defaults.
        for (const auto& [name, v] : j.items()) {
            std::string place = "$." + name;
            if (name == "color") m->set_color(color_of(v, key, place));
            else if (name == "texture") {
                if (!v.is_string()) throw ContentError(key, place, "expected a texture path, got " + v.dump());
                auto t = texture(v.get<std::string>());
                if (!t) throw ContentError(key, place, "the texture \"" + v.get<std::string>() + "\" cannot be read");
                m->set_main_texture(std::move(t));
            } else if (name == "offset") {
                auto n = numbers(v, 2, 2, key, place);
                m->set_main_texture_offset({n[0], n[1]});
            } else if (name == "scale") {
                auto n = numbers(v, 2, 2, key, place);
                m->set_main_texture_scale({n[0], n[1]});
            } else if (name == "lit") m->set_lit(flag(v, key, place));
            else if (name == "transparent") m->set_transparent(flag(v, key, place));
            else throw ContentError(key, place, "unknown key; expected color, texture, offset, scale, lit or transparent");
        }
        return m;
    } catch (const ContentError& e) {
        Log::error(e.what());
        return nullptr;
    }
}

std::shared_ptr<Texture> MaterialLibrary::texture(const std::string& asset_path) {
    // The entry found may be null, from an earlier load that failed.
    if (auto it = textures_.find(asset_path); it != textures_.end()) return it->second;
    auto t = Texture::load(engine_.content().resolve_asset(asset_path));
    textures_[asset_path] = t;  // a failure is kept too: logged once, not retried every frame
    return t;
}

}  // namespace sky
