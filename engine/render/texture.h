#pragma once
// An RGBA8 image in memory, shared by everything that draws it (materials, UI images, font
// atlases, particles). The renderer uploads it on first use and again whenever version changes.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace sky {

class Texture {
public:
    Texture(int width, int height, std::string name = {});
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // PNG or JPEG; null (and one log line) when the file cannot be read or decoded.
    static std::shared_ptr<Texture> load(const std::filesystem::path& file);
    // From encoded bytes (a download); null when they are not an image.
    static std::shared_ptr<Texture> decode(const std::vector<std::uint8_t>& bytes, std::string name = {});
    // Takes decoded RGBA rows (width x height x 4 bytes, top to bottom) without copying them;
    // null when the size does not match.
    static std::shared_ptr<Texture> adopt(int width, int height, std::vector<std::uint8_t> rgba, std::string name = {});
    static std::shared_ptr<Texture> blank(int width, int height, Color fill = {1, 1, 1, 1}, std::string name = {});

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    // Creation order, from 1: the renderer batches by it, the same way on every run.
    std::uint64_t serial() const { return serial_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }  // rows top to bottom
    // Edit the pixels, then call changed() so the renderer uploads them again.
    std::vector<std::uint8_t>& edit_pixels() { return pixels_; }
    void changed() { ++version_; }
    std::uint64_t version() const { return version_; }
    bool repeat = true;   // wrap mode: repeat (true) or clamp
    bool smooth = true;   // filtering: linear (true) or nearest

    // Renderer bookkeeping (the GPU object and the version it holds); 0 = not uploaded.
    std::uint32_t gpu_handle = 0;
    std::uint64_t gpu_version = 0;
    // Which renderer's context the handle belongs to (several can live in one process).
    std::uint64_t gpu_owner = 0;
    // Set by the renderer: told when an uploaded texture goes away, so its GPU copy is freed.
    static void (*gpu_release)(std::uint64_t owner, std::uint32_t handle);

private:
    int width_;
    int height_;
    std::string name_;
    std::uint64_t serial_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
};

}  // namespace sky
