#pragma once
// GPU copies of textures for one GL context: uploaded on first use and again when a texture's
// pixels change, freed when the texture goes away or the context ends.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/render/gl/gl_api.h"

namespace sky {
class Texture;
}

namespace sky::gl {

class GlTextures {
public:
    explicit GlTextures(const Api& gl);
    ~GlTextures();
    GlTextures(const GlTextures&) = delete;
    GlTextures& operator=(const GlTextures&) = delete;

    // Binds the texture (white when null) to texture unit 0.
    void bind(const Texture* texture);
    // Frees GPU copies of textures destroyed since the last call.
    void free_released();

private:
    static void on_release(std::uint64_t owner, std::uint32_t handle);
    void upload(Texture& t);

    const Api& gl_;
    std::uint64_t id_;
    GLuint white_ = 0;
    std::unordered_set<GLuint> live_;
    std::vector<GLuint> released_;
};

}  // namespace sky::gl
