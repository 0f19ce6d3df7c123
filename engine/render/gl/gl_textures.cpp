#include "engine/render/gl/gl_textures.h"

#include <algorithm>

#include "engine/render/texture.h"

namespace sky::gl {
namespace {

// Never freed: a texture held in a static may go away after every other static has.
std::uint64_t next_id = 1;
std::vector<GlTextures*>& registry() {
    static auto* all = new std::vector<GlTextures*>;
    return *all;
}
std::vector<std::uint64_t>& registry_ids() {
    static auto* ids = new std::vector<std::uint64_t>;
    return *ids;
}

}  // namespace

GlTextures::GlTextures(const Api& gl) : gl_(gl), id_(next_id++) {
    registry().push_back(this);
    registry_ids().push_back(id_);
    Texture::gpu_release = &GlTextures::on_release;
    const std::uint8_t white[4] = {255, 255, 255, 255};
    gl_.GenTextures(1, &white_);
    gl_.BindTexture(GL_TEXTURE_2D, white_);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlTextures::~GlTextures() {
    free_released();
    for (GLuint t : live_) gl_.DeleteTextures(1, &t);
    gl_.DeleteTextures(1, &white_);
    auto& all = registry();
    auto& ids = registry_ids();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == this) {
            all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
            ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
}

void GlTextures::on_release(std::uint64_t owner, std::uint32_t handle) {
    // A texture of a context that has ended needs nothing: its names died with it.
    auto& ids = registry_ids();
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == owner) registry()[i]->released_.push_back(handle);
}

void GlTextures::free_released() {
    for (GLuint t : released_) {
        if (live_.erase(t)) gl_.DeleteTextures(1, &t);
    }
    released_.clear();
}

void GlTextures::upload(Texture& t) {
    if (t.gpu_owner != id_ || t.gpu_handle == 0) {
        GLuint name = 0;
        gl_.GenTextures(1, &name);
        t.gpu_handle = name;
        t.gpu_owner = id_;
        live_.insert(name);
    }
    gl_.BindTexture(GL_TEXTURE_2D, t.gpu_handle);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels().data());
    GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (t.smooth) {
        gl_.GenerateMipmap(GL_TEXTURE_2D);
        // Bilinear within the nearest mip level: blending two levels reads twice the texels for
        // a difference of a few steps of colour, where the city's textures recede.
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    t.gpu_version = t.version();
}

void GlTextures::bind(const Texture* texture) {
    gl_.ActiveTexture(GL_TEXTURE0);
    if (!texture) {
        gl_.BindTexture(GL_TEXTURE_2D, white_);
        return;
    }
    // The renderer's own bookkeeping fields; the pixels stay untouched.
    auto& t = const_cast<Texture&>(*texture);
    if (t.gpu_owner != id_ || t.gpu_handle == 0 || t.gpu_version != t.version()) upload(t);
    else gl_.BindTexture(GL_TEXTURE_2D, t.gpu_handle);
}

}  // namespace sky::gl
