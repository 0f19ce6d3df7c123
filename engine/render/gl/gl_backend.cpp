// The OpenGL backend: draws each frame into its own framebuffer (so the last frame can always be
// read back for a screenshot), then copies it to the window when there is one.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/gl/gl_textures.h"
#include "engine/render/gl/mesh_batches.h"
#include "engine/render/gl_surface.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace sky::render_detail {
namespace {

using namespace sky::gl;

// What both world shaders take: the camera, the fog and the texture unit.
struct WorldUniforms {
    // Locations shared by the mesh and geometry shaders. WorldProgram holds one set for each built
    // variant, since a location belongs to the program it was looked up in.
    GLint view_proj, camera, fog_color, fog, texture;
};
// Adds the light terms that only mesh shaders read; use() sets them through set_light_uniforms.
struct MeshUniforms : WorldUniforms {
    GLint to_light, light_color, ambient;
};
// Adds the values that draw_geometry_items sets for each run. Meshes carry the same two values per
// instance instead.
struct GeometryUniforms : WorldUniforms {
    GLint uv_transform, color;
};

// The argument is read for its type alone: build() passes p.u, and overload resolution picks the
// shader source that goes with that uniform set.
const ShaderSource& source_of(const MeshUniforms&) { return mesh_shader; }
const ShaderSource& source_of(const GeometryUniforms&) { return geometry_shader; }

// GL answers -1 for a uniform that a variant does not use and ignores a write to location -1, so
// no variant needs a special case here or in the setters.
void locate(const Api& gl, GLuint p, WorldUniforms& u) {
    u.view_proj = gl.GetUniformLocation(p, "u_view_proj");
    u.camera = gl.GetUniformLocation(p, "u_camera");
    u.fog_color = gl.GetUniformLocation(p, "u_fog_color");
    u.fog = gl.GetUniformLocation(p, "u_fog");
    u.texture = gl.GetUniformLocation(p, "u_texture");
}
void locate(const Api& gl, GLuint p, MeshUniforms& u) {
    // The cast selects the overload for the base struct. Without it the call would match this same
    // function and recurse without end.
    locate(gl, p, static_cast<WorldUniforms&>(u));
    u.to_light = gl.GetUniformLocation(p, "u_to_light");
    u.light_color = gl.GetUniformLocation(p, "u_light_color");
    u.ambient = gl.GetUniformLocation(p, "u_ambient");
}
void locate(const Api& gl, GLuint p, GeometryUniforms& u) {
    locate(gl, p, static_cast<WorldUniforms&>(u));
    u.uv_transform = gl.GetUniformLocation(p, "u_uv_transform");
    u.color = gl.GetUniformLocation(p, "u_color");
}

// One variant of a world shader, built when first needed. camera is the camera serial its
// per-camera uniforms were last set for.
template <typename Uniforms>
struct WorldProgram {
    // 0 means not built yet, or that building failed; failed tells the two apart.
    GLuint id = 0;
    // Set by use() after a failed build, so a broken variant is tried and logged once instead of
    // every frame.
    bool failed = false;
    Uniforms u{};
    // Starts at 0, while draw_camera raises camera_serial_ to at least 1 before anything is drawn,
    // so a new program gets its uniforms on first use.
    std::uint64_t camera = 0;
};
struct OverlayUniforms {
    GLint screen, texture;
};

// One primitive shape at one level of detail. A slot that make_meshes skips keeps zero names,
// which GL's delete calls ignore.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei index_count = 0;
};

// A renderer that builds its own triangles, borrowed for one camera's pass. distance is only the
// sort key for drawing far to near.
struct GeometryItem {
    const Renderer* renderer;
    float distance;
    FogWork fog;  // None or PerPixel: the geometry shader has no corner fog
};

// The vertices that one renderer appended to geometry_vertices_. first and count are in vertices,
// as DrawArrays takes them, not in bytes or triangles.
struct GeometryRun {
    const Material* material;
    FogWork fog;
    GLint first;
    GLsizei count;
};

// The memory layout is what make_stream describes to GL for attributes 0 to 2, so a change of
// fields here needs the same change there.
struct OverlayVertex {
    Vec2 position;
    Vec2 uv;
    Color color;
};

// Neighbouring quads that share a texture and a clip rectangle, drawn in one call. clip holds
// left, top, right and bottom in pixels from the top left; all zero means no clipping.
struct OverlayRun {
    const Texture* texture;
    Vec4 clip;
    GLint first;
    GLsizei count;
};

// user must be exactly the GlSurface pointer that init() hands to gl_.load, because a void* can
// only be cast back to the type it came from.
void* load_proc(const char* name, void* user) { return static_cast<GlSurface*>(user)->gl_proc_address(name); }

// init() must succeed before draw() or read_pixels(). Each draw() clears and draws the cameras in
// the order given, the meshes of a camera before its built geometry, then lays the overlay on top
// and presents. The item lists and runs are refilled for each camera, so nothing in them outlives
// its pass, and the helpers rely on GL state such as the bound frame buffer and the depth mask
// that the step before them left.
class GlBackend : public RenderBackend {
public:
    explicit GlBackend(std::shared_ptr<GlSurface> surface) : surface_(std::move(surface)) {}
    ~GlBackend() override;
    bool init(std::string& error);

    std::string name() const override { return description_; }
    bool draws() const override { return true; }
    void draw(const FrameInput& frame) override;
    bool read_pixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;
    // Kept as given; draw() limits it, so a bad value does no harm here and a change takes effect
    // on the next frame.
    void set_scene_scale(float scale) override { scene_scale_ = scale; }

private:
    // The smaller target the 3D view is drawn into at a render scale below 1; false when it
    // cannot be made (the view is then drawn at full size).
    bool ensure_scene_target(int w, int h);
    void make_meshes();
    void make_stream(GLuint& vao, GLuint& vbo, bool overlay);
    void ensure_target(int w, int h);
    // Sizes the two buffers and attaches them to the frame buffer bound now.
    void attach_buffers(GLuint color, GLuint depth, int w, int h);
    void draw_camera(const FrameCamera& cam, const FrameInput& frame);
    void draw_mesh_items(const FrameCamera& cam, const FrameLighting& light);
    void draw_geometry_items(const FrameCamera& cam, const FrameLighting& light);
    void draw_overlay(const Overlay& overlay);
    void set_fog(GLint color_loc, GLint fog_loc, const FrameLighting& l);
    template <typename Uniforms>
    bool build(WorldProgram<Uniforms>& p, const ShaderVariant& v, std::string& error);
    // The variant for this material, in use, its camera and light uniforms set; null when it
    // does not build (logged once).
    template <typename Uniforms>
    const WorldProgram<Uniforms>* use(std::array<WorldProgram<Uniforms>, ShaderVariant::count>& programs,
                                      ShaderVariant v, const FrameCamera& cam, const FrameLighting& l);
    void set_camera_uniforms(const WorldUniforms& u, const FrameCamera& cam, const FrameLighting& l);
    void set_light_uniforms(const MeshUniforms& u, const FrameLighting& l);

    // Declared first, so it is destroyed last: the surface is still held while the destructor
    // deletes GL objects and while textures_ goes.
    std::shared_ptr<GlSurface> surface_;
    Api gl_;
    bool gles_ = false;
    std::string description_;
    std::unique_ptr<GlTextures> textures_;
    std::array<WorldProgram<MeshUniforms>, ShaderVariant::count> mesh_programs_{};
    std::array<WorldProgram<GeometryUniforms>, ShaderVariant::count> geometry_programs_{};
    GLuint overlay_program_ = 0, current_program_ = 0;
    // Counts camera passes over all frames. A program whose own number differs holds uniforms of
    // an earlier pass.
    std::uint64_t camera_serial_ = 0;
    OverlayUniforms ou_{};
    // Indexed by shape * mesh_detail_levels + detail, the same sum in make_meshes and draw_camera.
    std::array<GpuMesh, primitive_mesh_count * mesh_detail_levels> meshes_{};
    GLuint instance_vbo_ = 0;
    GLuint geometry_vao_ = 0, geometry_vbo_ = 0;
    GLuint overlay_vao_ = 0, overlay_vbo_ = 0;
    GLuint fbo_ = 0, color_rb_ = 0, depth_rb_ = 0;
    int target_w_ = 0, target_h_ = 0;
    GLuint scene_fbo_ = 0, scene_color_rb_ = 0, scene_depth_rb_ = 0;
    int scene_w_ = 0, scene_h_ = 0;
    // ScreenScale works from this height, so the choice of mesh detail follows the pixels really
    // drawn and not the window size.
    int view_h_ = 0;  // the height the 3D view is drawn at this frame
    float scene_scale_ = 1;
    // True once the frame buffer holds a finished frame of the current size. ensure_target clears
    // it on a resize, and read_pixels refuses until draw() sets it again.
    bool drawn_ = false;

    // Reused every frame: a steady frame allocates nothing.
    std::vector<MeshItem> opaque_, transparent_, runs_sorted_;
    std::vector<BatchRun> runs_;
    std::vector<MeshInstance> instances_;
    std::vector<GeometryItem> geometry_items_;
    std::vector<DrawVertex> geometry_vertices_;
    std::vector<GeometryRun> geometry_runs_;
    std::vector<OverlayVertex> overlay_vertices_;
    std::vector<OverlayRun> overlay_runs_;
};

// Builds everything a frame needs up front, returning false with error filled in at the first
// failure. What was made by then is released by the destructor when make_gl_backend drops the
// object.
bool GlBackend::init(std::string& error) {
    const char* missing = nullptr;
    if (!gl_.load(load_proc, surface_.get(), missing)) {
        error = std::string("the GL context lacks ") + missing;
        return false;
    }
    gles_ = surface_->gles();
    auto str = [&](GLenum e) {
        const GLubyte* s = gl_.GetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    description_ = str(GL_RENDERER) + ", " + str(GL_VERSION);
    // The fullest variants now, so a shader that cannot build fails here; the rest on first use.
    ShaderVariant lit{3, Lighting::PerPixel, true}, unlit{3, Lighting::None, true};
    if (!build(mesh_programs_[static_cast<std::size_t>(lit.index())], lit, error)) return false;
    if (!build(geometry_programs_[static_cast<std::size_t>(unlit.index())], unlit, error)) return false;
    if (!(overlay_program_ = build_program(gl_, gles_, overlay_shader, {}, error))) return false;
    ou_ = {gl_.GetUniformLocation(overlay_program_, "u_screen"), gl_.GetUniformLocation(overlay_program_, "u_texture")};
    // Uniform1i writes to the program in use, so the overlay program is bound before its sampler
    // is pointed at texture unit 0.
    gl_.UseProgram(overlay_program_);
    gl_.Uniform1i(ou_.texture, 0);

    textures_ = std::make_unique<GlTextures>(gl_);
    make_meshes();
    gl_.GenBuffers(1, &instance_vbo_);
    make_stream(geometry_vao_, geometry_vbo_, false);
    make_stream(overlay_vao_, overlay_vbo_, true);
    gl_.GenFramebuffers(1, &fbo_);
    gl_.GenRenderbuffers(1, &color_rb_);
    gl_.GenRenderbuffers(1, &depth_rb_);
    // A minimised window can report a size of 0, and a frame buffer with empty attachments is
    // never complete, so at least one pixel is asked for. The call leaves fbo_ bound, which the
    // status check below depends on.
    ensure_target(std::max(1, surface_->drawable_width()), std::max(1, surface_->drawable_height()));
    if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the frame buffer cannot be made";
        return false;
    }
    // GL keeps an error flag until it is read, so one query at the end covers the setup calls
    // above.
    GLenum err = gl_.GetError();
    if (err != GL_NO_ERROR) {
        error = "GL error " + std::to_string(err) + " while setting up";
        return false;
    }
    return true;
}

// Also runs on a backend whose init() stopped halfway. Names still 0 are harmless, since GL
// ignores 0 when it deletes buffers, vertex arrays, frame buffers and renderbuffers.
GlBackend::~GlBackend() {
    if (!gl_.DeleteBuffers) return;  // never loaded
    textures_.reset();
    for (auto& m : meshes_) {
        gl_.DeleteVertexArrays(1, &m.vao);
        gl_.DeleteBuffers(1, &m.vbo);
        gl_.DeleteBuffers(1, &m.ibo);
    }
    GLuint buffers[] = {instance_vbo_, geometry_vbo_, overlay_vbo_};
    gl_.DeleteBuffers(3, buffers);
    GLuint arrays[] = {geometry_vao_, overlay_vao_};
    gl_.DeleteVertexArrays(2, arrays);
    gl_.DeleteFramebuffers(1, &fbo_);
    GLuint rbs[] = {color_rb_, depth_rb_};
    gl_.DeleteRenderbuffers(2, rbs);
    // These exist only if some frame was drawn at a reduced scale.
    if (scene_fbo_) {
        gl_.DeleteFramebuffers(1, &scene_fbo_);
        GLuint scene_rbs[] = {scene_color_rb_, scene_depth_rb_};
        gl_.DeleteRenderbuffers(2, scene_rbs);
    }
    for (const auto& p : mesh_programs_)
        if (p.id) gl_.DeleteProgram(p.id);
    for (const auto& p : geometry_programs_)
        if (p.id) gl_.DeleteProgram(p.id);
    if (overlay_program_) gl_.DeleteProgram(overlay_program_);
}

template <typename Uniforms>
bool GlBackend::build(WorldProgram<Uniforms>& p, const ShaderVariant& v, std::string& error) {
    // A failed build stores 0 in p.id, which use() and the destructor both read as no program.
    if (!(p.id = build_program(gl_, gles_, source_of(p.u), v, error))) return false;
    locate(gl_, p.id, p.u);
    // The sampler can only be set while its program is in use. It stays at unit 0 from then on, so
    // later draws need only bind the texture.
    gl_.UseProgram(p.id);
    current_program_ = p.id;
    gl_.Uniform1i(p.u.texture, 0);
    return true;
}

template <typename Uniforms>
const WorldProgram<Uniforms>* GlBackend::use(std::array<WorldProgram<Uniforms>, ShaderVariant::count>& programs,
                                             ShaderVariant v, const FrameCamera& cam, const FrameLighting& l) {
    // The mode forms part of the array index, so a value outside 0 to 3 could otherwise reach
    // beyond the variants.
    v.fog_mode = std::clamp(v.fog_mode, 0, 3);
    auto& p = programs[static_cast<std::size_t>(v.index())];
    if (!p.id) {
        if (p.failed) return nullptr;
        std::string error;
        if (!build(p, v, error)) {
            p.failed = true;
            Log::error("renderer: " + error);
            return nullptr;
        }
    }
    if (current_program_ != p.id) {
        gl_.UseProgram(p.id);
        current_program_ = p.id;
    }
    // Uniform values belong to a program and survive a switch to another, so they are sent once
    // per program and camera pass. If a camera's runs use variants A, B, A, the second A sends
    // nothing; the next camera raises the serial and A is filled again.
    if (p.camera != camera_serial_) {
        set_camera_uniforms(p.u, cam, l);
        // if constexpr drops the call for geometry programs, whose uniform struct has no light
        // locations and would not compile.
        if constexpr (std::is_same_v<Uniforms, MeshUniforms>) set_light_uniforms(p.u, l);
        p.camera = camera_serial_;
    }
    return &p;
}

void GlBackend::set_camera_uniforms(const WorldUniforms& u, const FrameCamera& cam, const FrameLighting& l) {
    // glm stores matrices by column, as GL expects, hence GL_FALSE for the transpose argument and
    // a pointer to the first element.
    gl_.UniformMatrix4fv(u.view_proj, 1, GL_FALSE, &cam.view_proj[0][0]);
    gl_.Uniform3f(u.camera, cam.view.position.x, cam.view.position.y, cam.view.position.z);
    set_fog(u.fog_color, u.fog, l);
}

void GlBackend::set_light_uniforms(const MeshUniforms& u, const FrameLighting& l) {
    // Without a light, the directed part is 0 and the ambient part 1, so the scene shows evenly
    // lit instead of black.
    Vec3 light = l.has_light ? l.light_color : Vec3(0);
    Vec3 ambient = l.has_light ? l.ambient : Vec3(1);
    gl_.Uniform3f(u.to_light, l.to_light.x, l.to_light.y, l.to_light.z);
    gl_.Uniform3f(u.light_color, light.x, light.y, light.z);
    gl_.Uniform3f(u.ambient, ambient.x, ambient.y, ambient.z);
}

// Uploads each shape at each level of detail. Index i counts levels fastest: if there were 3
// levels, i = 7 would be shape 2 (7 / 3) at detail 1 (7 % 3), the slot draw_camera computes as 2 *
// 3 + 1.
void GlBackend::make_meshes() {
    for (int i = 0; i < primitive_mesh_count * mesh_detail_levels; ++i) {
        auto shape = static_cast<PrimitiveMesh>(i / mesh_detail_levels);
        const MeshData& data = primitive_mesh(shape, i % mesh_detail_levels);
        // A shape without coarser levels answers its own mesh: drawn at detail 0 only.
        if (i % mesh_detail_levels > 0 && &data == &primitive_mesh(shape)) continue;
        GpuMesh& m = meshes_[static_cast<std::size_t>(i)];
        gl_.GenVertexArrays(1, &m.vao);
        gl_.BindVertexArray(m.vao);
        gl_.GenBuffers(1, &m.vbo);
        gl_.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
        gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                       data.vertices.data(), GL_STATIC_DRAW);
        gl_.GenBuffers(1, &m.ibo);
        // The index buffer binding is stored in the bound vertex array, so it must be made while
        // m.vao is bound; draw_runs then binds only the vertex array.
        gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        // Indices are 16 bits wide, matching GL_UNSIGNED_SHORT in the draw call; one mesh can
        // therefore address at most 65536 vertices.
        gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                       data.indices.data(), GL_STATIC_DRAW);
        m.index_count = static_cast<GLsizei>(data.indices.size());
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        gl_.EnableVertexAttribArray(0);
        gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        gl_.EnableVertexAttribArray(1);
        gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        gl_.EnableVertexAttribArray(2);
        gl_.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        // Attributes 3 to 8 advance once per instance: four matrix columns, the colour and the
        // texture transform. Their pointers are left unset because they depend on where a run
        // starts; draw_runs sets them before each draw.
        for (GLuint a = 3; a < 9; ++a) {
            gl_.EnableVertexAttribArray(a);
            gl_.VertexAttribDivisor(a, 1);
        }
    }
    // Unbinding keeps later buffer and attribute calls from changing the last mesh's vertex array.
    gl_.BindVertexArray(0);
}

// Makes a vertex array and a buffer for vertices that are rewritten while drawing. The layout can
// be fixed here once, because each upload reuses the same buffer name and starts at offset 0.
void GlBackend::make_stream(GLuint& vao, GLuint& vbo, bool overlay) {
    gl_.GenVertexArrays(1, &vao);
    gl_.BindVertexArray(vao);
    gl_.GenBuffers(1, &vbo);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo);
    if (overlay) {
        const auto stride = static_cast<GLsizei>(sizeof(OverlayVertex));
        gl_.EnableVertexAttribArray(0);
        gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, position)));
        gl_.EnableVertexAttribArray(1);
        gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
        gl_.EnableVertexAttribArray(2);
        gl_.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
    } else {
        const auto stride = static_cast<GLsizei>(sizeof(DrawVertex));
        gl_.EnableVertexAttribArray(0);
        gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, position)));
        gl_.EnableVertexAttribArray(1);
        gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, uv)));
        gl_.EnableVertexAttribArray(2);
        gl_.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, color)));
    }
    gl_.BindVertexArray(0);
}

// Callers must bind the target frame buffer first. Giving a renderbuffer new storage discards its
// contents, so whatever was drawn there is lost.
void GlBackend::attach_buffers(GLuint color, GLuint depth, int w, int h) {
    gl_.BindRenderbuffer(GL_RENDERBUFFER, color);
    gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, depth);
    gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
}

// Leaves fbo_ bound on both paths, which init() and draw() count on. Storage is remade only when
// the size changes.
void GlBackend::ensure_target(int w, int h) {
    gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (w == target_w_ && h == target_h_) return;
    attach_buffers(color_rb_, depth_rb_, w, h);
    target_w_ = w;
    target_h_ = h;
    // The new storage has no defined contents, so there is no frame to read back until the next
    // draw().
    drawn_ = false;
}

// The objects are made on first use, so a game at full scale never pays for them. scene_fbo_ is
// left bound whatever the result, so on false the caller must bind its own target again.
bool GlBackend::ensure_scene_target(int w, int h) {
    if (!scene_fbo_) {
        gl_.GenFramebuffers(1, &scene_fbo_);
        gl_.GenRenderbuffers(1, &scene_color_rb_);
        gl_.GenRenderbuffers(1, &scene_depth_rb_);
    }
    gl_.BindFramebuffer(GL_FRAMEBUFFER, scene_fbo_);
    if (w == scene_w_ && h == scene_h_) return true;
    attach_buffers(scene_color_rb_, scene_depth_rb_, w, h);
    scene_w_ = w;
    scene_h_ = h;
    if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
    // Forgetting the size keeps the next call from taking the early return above with an
    // incomplete target; it tries again instead.
    scene_w_ = scene_h_ = 0;
    return false;
}

// Draws a frame: size the targets, draw the cameras, stretch a reduced view to full size, draw the
// overlay, then present or wait. Nothing is drawn or presented while the window has no area, and
// the last frame then stays readable.
void GlBackend::draw(const FrameInput& frame) {
    int w = surface_->drawable_width(), h = surface_->drawable_height();
    if (w <= 0 || h <= 0) return;  // minimised
    textures_->free_released();
    ensure_target(w, h);
    // At a render scale below 1 the 3D view goes into a smaller target, stretched over the
    // frame before the UI is drawn at full size on top, so the texts stay sharp.
    const float scale = std::isfinite(scene_scale_) ? std::clamp(scene_scale_, 0.25f, 1.0f) : 1.0f;
    // The scale has been held to 0.25 to 1, with 1 standing in for NaN or infinity. A 1920 x 1080
    // window at 0.5 gives 960 x 540; a scale of 0.1 counts as 0.25 and gives 480 x 270. At least
    // one pixel remains on each side.
    const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
    const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
    // The size test comes first, so at full scale the smaller target is neither made nor bound.
    const bool scaled = (sw < w || sh < h) && ensure_scene_target(sw, sh);
    if (!scaled) gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    view_h_ = scaled ? sh : h;
    gl_.Viewport(0, 0, scaled ? sw : w, scaled ? sh : h);
    // Both Clear and BlitFramebuffer obey the scissor box, so a box left on would clip them.
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.DepthMask(GL_TRUE);
    // The frame buffer still holds the last frame. If the first camera will not clear the colour,
    // or there is no camera, it is cleared to black here so that old pixels do not show through.
    if (frame.cameras.empty() || frame.cameras.front().clear_mode != ClearMode::Color) {
        gl_.ClearColor(0, 0, 0, 1);
        gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const FrameCamera& cam : frame.cameras) draw_camera(cam, frame);
    if (scaled) {
        // The scissor test is off here, so the stretch covers the whole frame. Only colour is
        // copied: the overlay draws without depth testing.
        gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, scene_fbo_);
        gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
        gl_.BlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
        gl_.Viewport(0, 0, w, h);
    }
    draw_overlay(frame.overlay);
    drawn_ = true;
    if (surface_->presents()) {
        // Frame buffer 0 is the window's own. The sizes match, so GL_NEAREST copies pixel for
        // pixel, and fbo_ keeps the frame for read_pixels.
        gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl_.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        surface_->present();
        gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    } else {
        // Nothing shows the frame, so nothing would wait for it: finish it here, so a frame
        // offscreen costs what it costs on screen and work cannot pile up.
        gl_.Finish();
    }
}

void GlBackend::set_fog(GLint color_loc, GLint fog_loc, const FrameLighting& l) {
    // The fog mode travels as a float in the first component, ahead of start, end and density, so
    // all the fog numbers fit one vec4.
    gl_.Uniform4f(color_loc, l.fog_color.r, l.fog_color.g, l.fog_color.b, 1);
    gl_.Uniform4f(fog_loc, static_cast<float>(l.fog_mode), l.fog_start, l.fog_end, l.fog_density);
}

// Clears as the camera asks, sorts the renderers it sees into opaque meshes, transparent meshes
// and built geometry, and draws the three groups in that order. Blended items thus come after the
// solid ones they must show over.
void GlBackend::draw_camera(const FrameCamera& cam, const FrameInput& frame) {
    // Clear leaves the depth buffer alone while depth writes are off, so they are turned on before
    // it.
    gl_.DepthMask(GL_TRUE);
    if (cam.clear_mode == ClearMode::Color) {
        gl_.ClearColor(cam.clear_color.r, cam.clear_color.g, cam.clear_color.b, 1);
        gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam.clear_mode == ClearMode::Depth) {
        gl_.Clear(GL_DEPTH_BUFFER_BIT);
    }
    opaque_.clear();
    transparent_.clear();
    geometry_items_.clear();
    ScreenScale scale(cam, view_h_);
    FogPlan fog(frame.lighting);
    for (const Renderer* r : frame.renderers) {
        // camera_mask carries one bit per camera that sees the renderer. The enabled test is made
        // again here, so one that is off now is skipped even if its bit is set.
        if (!(r->camera_mask() & cam.bit) || !r->is_active_and_enabled()) continue;
        // Measured from the eye to the centre of the bounds. The same distance serves the level of
        // detail, the fog choice and the sorting.
        float d = glm::length(r->bounds().center() - cam.view.position);
        if (r->kind() == Renderer::Kind::Mesh) {
            const auto* mr = static_cast<const MeshRenderer*>(r);
            const Material* m = mr->draw_material();
            PrimitiveMesh shape = mr->mesh();
            // Half the diagonal of the box, the radius of a sphere around it: extents of (1, 2, 2)
            // give 3.
            float radius = glm::length(r->bounds().extents());
            int mesh = static_cast<int>(shape) * mesh_detail_levels + detail_for_size(shape, scale.pixels(radius, d));
            const Texture* texture = m->main_texture().get();
            MeshItem item{m,    texture, texture ? texture->serial() : 0, lighting_of(*m, shape), fog.work(radius, d),
                          mesh, &r->drawn_matrix(), d, ground_like(r->bounds())};
            (m->transparent() ? transparent_ : opaque_).push_back(item);
        } else {
            FogWork f = fog.work(glm::length(r->bounds().extents()), d);
            geometry_items_.push_back({r, d, f == FogWork::None ? f : FogWork::PerPixel});
        }
    }
    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LEQUAL);
    // Raised before any draw, so each program reloads camera, fog and light values the first time
    // this pass uses it.
    ++camera_serial_;
    draw_mesh_items(cam, frame.lighting);
    draw_geometry_items(cam, frame.lighting);
}

// Orders the items, puts the data of all instances into one buffer, then draws runs of like items
// with one instanced call each.
void GlBackend::draw_mesh_items(const FrameCamera& cam, const FrameLighting& l) {
    if (opaque_.empty() && transparent_.empty()) return;
    const std::size_t ground_from = order_opaque(opaque_, runs_, runs_sorted_);
    // Farthest first, as blending needs. The stable sort keeps items at equal distance in their
    // given order, so they do not swap places between frames.
    std::stable_sort(transparent_.begin(), transparent_.end(),
                     [](const MeshItem& a, const MeshItem& b) { return a.distance > b.distance; });
    // Filled only after both sorts, because draw_runs finds an item's instance by its position.
    // With 5 opaque and 2 transparent items, the first transparent one is instance 5, hence the
    // base of opaque_.size() below.
    instances_.clear();
    auto add_instances = [&](const std::vector<MeshItem>& items) {
        for (const auto& it : items) {
            const Material& m = *it.material;
            instances_.push_back({*it.world, Vec4(m.color().r, m.color().g, m.color().b, m.color().a),
                                  Vec4(m.main_texture_scale(), m.main_texture_offset())});
        }
    };
    add_instances(opaque_);
    add_instances(transparent_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(MeshInstance)),
                   instances_.data(), GL_STREAM_DRAW);

    // Items [from, to) of items, whose instances start at base.
    auto draw_runs = [&](const std::vector<MeshItem>& items, std::size_t from, std::size_t to, std::size_t base,
                         bool one_by_one) {
        std::size_t i = from;
        while (i < to) {
            // j moves to one past the last neighbour that batches with item i. Only neighbours
            // join, so how well opaque items batch rests on their order. With one_by_one set, j
            // stays at i + 1.
            std::size_t j = i + 1;
            if (!one_by_one)
                while (j < to && items[j].batches_with(items[i])) ++j;
            const MeshItem& first = items[i];
            const auto* p =
                use(mesh_programs_, {fog_mode_for(first.fog, l), first.lighting, first.texture != nullptr,
                                     first.fog == FogWork::PerCorner}, cam, l);
            // Only this run is dropped when its shader variant will not build; the rest of the
            // scene still draws.
            if (!p) {
                i = j;
                continue;
            }
            if (first.texture) textures_->bind(first.texture);
            const GpuMesh& gm = meshes_[static_cast<std::size_t>(first.mesh)];
            gl_.BindVertexArray(gm.vao);
            // VertexAttribPointer records the buffer bound at the time of the call, and textures
            // or earlier passes are no guide to which that is, so the instance buffer is bound
            // before the pointers are set.
            gl_.BindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
            // Moving the pointers to the run's first instance lets the draw call count instances
            // from 0. A run at i = 2 among transparent items with 5 opaque ones before them starts
            // 7 instances into the buffer.
            std::size_t offset = (base + i) * sizeof(MeshInstance);
            const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
            for (GLuint a = 0; a < 4; ++a)
                gl_.VertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride,
                                        reinterpret_cast<void*>(offset + a * sizeof(Vec4)));
            gl_.VertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                                    reinterpret_cast<void*>(offset + offsetof(MeshInstance, color)));
            gl_.VertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                                    reinterpret_cast<void*>(offset + offsetof(MeshInstance, uv_transform)));
            // The null pointer is a byte offset: indices are read from the start of the buffer
            // held by the vertex array. j - i is the number of instances.
            gl_.DrawElementsInstanced(GL_TRIANGLES, gm.index_count, GL_UNSIGNED_SHORT, nullptr,
                                      static_cast<GLsizei>(j - i));
            i = j;
        }
    };
    gl_.Enable(GL_CULL_FACE);
    gl_.CullFace(GL_BACK);
    gl_.FrontFace(GL_CCW);
    gl_.Disable(GL_BLEND);
    gl_.DepthMask(GL_TRUE);
    draw_runs(opaque_, 0, ground_from, 0, false);
    // Items from ground_from on must be strictly nearer to be drawn, so where their depth equals
    // that of something already drawn, the earlier item stays visible.
    gl_.DepthFunc(GL_LESS);
    draw_runs(opaque_, ground_from, opaque_.size(), 0, false);
    gl_.DepthFunc(GL_LEQUAL);
    if (!transparent_.empty()) {
        gl_.Enable(GL_BLEND);
        // Colour blends by source alpha, while the alpha channel uses GL_ONE so that it
        // accumulates coverage instead of being multiplied by itself.
        gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent items are tested against the depth of opaque ones but write none, so one
        // cannot hide another that is drawn later.
        gl_.DepthMask(GL_FALSE);
        draw_runs(transparent_, 0, transparent_.size(), opaque_.size(), true);
        gl_.DepthMask(GL_TRUE);
    }
    gl_.BindVertexArray(0);
}

// Gathers the triangles of all the renderers into one vertex buffer, far to near, then draws one
// run per renderer. Runs with equal materials are not joined.
void GlBackend::draw_geometry_items(const FrameCamera& cam, const FrameLighting& l) {
    if (geometry_items_.empty()) return;
    std::stable_sort(geometry_items_.begin(), geometry_items_.end(),
              [](const GeometryItem& a, const GeometryItem& b) { return a.distance > b.distance; });
    geometry_vertices_.clear();
    geometry_runs_.clear();
    for (const auto& it : geometry_items_) {
        // append_geometry adds to the shared vector, so the sizes before and after the call mark
        // this renderer's share. If it adds nothing, no run is made.
        std::size_t first = geometry_vertices_.size();
        it.renderer->append_geometry(cam.view, geometry_vertices_);
        std::size_t count = geometry_vertices_.size() - first;
        if (count)
            geometry_runs_.push_back(
                {it.renderer->draw_material(), it.fog, static_cast<GLint>(first), static_cast<GLsizei>(count)});
    }
    if (geometry_runs_.empty()) return;
    gl_.BindVertexArray(geometry_vao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, geometry_vbo_);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry_vertices_.size() * sizeof(DrawVertex)),
                   geometry_vertices_.data(), GL_STREAM_DRAW);
    // Both sides of the triangles are drawn, so renderers need not care about the winding of what
    // they append.
    gl_.Disable(GL_CULL_FACE);
    gl_.Enable(GL_BLEND);
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_.DepthMask(GL_FALSE);
    for (const auto& run : geometry_runs_) {
        // White, a texture scale of 1 and an offset of 0 leave the vertex colours and coordinates
        // as they are when a renderer has no material.
        Color c{1, 1, 1, 1};
        Vec4 uv(1, 1, 0, 0);
        const Texture* tex = nullptr;
        if (run.material) {
            c = run.material->color();
            uv = Vec4(run.material->main_texture_scale(), run.material->main_texture_offset());
            tex = run.material->main_texture().get();
        }
        const auto* p = use(geometry_programs_, {fog_mode_for(run.fog, l), Lighting::None, tex != nullptr}, cam, l);
        if (!p) continue;
        // Set for every run, even when the program stays the same, since use() only refreshes
        // values that are fixed for the camera.
        gl_.Uniform4f(p->u.color, c.r, c.g, c.b, c.a);
        gl_.Uniform4f(p->u.uv_transform, uv.x, uv.y, uv.z, uv.w);
        if (tex) textures_->bind(tex);
        gl_.DrawArrays(GL_TRIANGLES, run.first, run.count);
    }
    gl_.DepthMask(GL_TRUE);
    gl_.BindVertexArray(0);
}

// Turns the quads into triangles in window pixels and draws them in their given order at full
// size, whatever the scale of the 3D view.
void GlBackend::draw_overlay(const Overlay& overlay) {
    const auto& quads = overlay.quads();
    if (quads.empty()) return;
    overlay_vertices_.clear();
    overlay_runs_.clear();
    for (const OverlayQuad& q : quads) {
        GLint first = static_cast<GLint>(overlay_vertices_.size());
        // Only the last run is compared. Joining with an earlier one would change the drawing
        // order, and with it which quad covers which.
        if (overlay_runs_.empty() || overlay_runs_.back().texture != q.texture || overlay_runs_.back().clip != q.clip)
            overlay_runs_.push_back({q.texture, q.clip, first, 0});
        // The corners go round from the top left: a top left, b top right, c bottom right, d
        // bottom left. The two triangles are a b c and a c d.
        OverlayVertex a{q.min, q.uv_min, q.color};
        OverlayVertex b{{q.max.x, q.min.y}, {q.uv_max.x, q.uv_min.y}, q.color};
        OverlayVertex c{q.max, q.uv_max, q.color};
        OverlayVertex d{{q.min.x, q.max.y}, {q.uv_min.x, q.uv_max.y}, q.color};
        if (q.turn != 0) {
            // y points down the screen, so this turn is clockwise as seen.
            const Vec2 centre = (q.min + q.max) * 0.5f;
            // The turn is in radians about the quad's centre. For a quad from (0, 0) to (100, 20)
            // turned by a quarter, corner a lies at (-50, -10) from the centre (50, 10), becomes
            // (10, -50), and lands at (60, -40), now the top right of an upright box.
            const float cs = std::cos(q.turn), sn = std::sin(q.turn);
            for (OverlayVertex* v : {&a, &b, &c, &d}) {
                const Vec2 r = v->position - centre;
                v->position = centre + Vec2(r.x * cs - r.y * sn, r.x * sn + r.y * cs);
            }
        }
        overlay_vertices_.insert(overlay_vertices_.end(), {a, b, c, a, c, d});
        overlay_runs_.back().count += 6;
    }
    gl_.BindVertexArray(overlay_vao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, overlay_vbo_);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlay_vertices_.size() * sizeof(OverlayVertex)),
                   overlay_vertices_.data(), GL_STREAM_DRAW);
    gl_.UseProgram(overlay_program_);
    // Recorded so that the next frame's use() sees a different program and binds its own again.
    current_program_ = overlay_program_;
    gl_.Uniform2f(ou_.screen, static_cast<float>(target_w_), static_cast<float>(target_h_));
    // Quads are layered by order alone, so neither depth nor facing may reject them.
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_CULL_FACE);
    gl_.Enable(GL_BLEND);
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const auto& run : overlay_runs_) {
        bool clipped = run.clip != Vec4(0);
        if (clipped) {
            // Top-left pixel rectangle to GL's bottom-left scissor box.
            GLint x = static_cast<GLint>(std::floor(run.clip.x));
            // The box's lower edge is its largest y in the overlay's terms. In a target 1080 high,
            // a clip of (10, 20, 110, 70) gives x = 10, y = 1080 - 70 = 1010, width 100 and height
            // 50.
            GLint y = static_cast<GLint>(std::floor(static_cast<float>(target_h_) - run.clip.w));
            // GL rejects a negative scissor size, so a rectangle whose edges are crossed becomes
            // empty and hides its quads.
            GLsizei cw = static_cast<GLsizei>(std::max(0.0f, std::ceil(run.clip.z - run.clip.x)));
            GLsizei ch = static_cast<GLsizei>(std::max(0.0f, std::ceil(run.clip.w - run.clip.y)));
            gl_.Enable(GL_SCISSOR_TEST);
            gl_.Scissor(x, y, cw, ch);
        } else {
            gl_.Disable(GL_SCISSOR_TEST);
        }
        textures_->bind(run.texture);
        gl_.DrawArrays(GL_TRIANGLES, run.first, run.count);
    }
    // Turned off before draw() copies the frame to the window, which the last quad's box would
    // otherwise clip.
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.Enable(GL_DEPTH_TEST);
    gl_.BindVertexArray(0);
}

// Gives the last finished frame as RGBA bytes, top row first, at full target size. Rows are
// swapped in pairs from the outside in: with a height of 5, rows 0 and 4 then 1 and 3 change
// places and row 2 stays. When it returns false, the outputs are untouched.
bool GlBackend::read_pixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!drawn_) return false;
    width = target_w_;
    height = target_h_;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    rgba.resize(row * static_cast<std::size_t>(height));
    gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // Rows are packed with no padding between them, which the buffer size and the row swaps rely
    // on.
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL counts rows from the bottom; images count from the top.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row),
                         rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y + 1) * row),
                         rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * row));
    // What the screen shows is opaque, whatever alpha the blending left behind.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

}  // namespace

// Answers a backend ready to draw, or null with error saying why. The backend shares ownership of
// the surface, so the caller may let go of its own pointer.
std::unique_ptr<RenderBackend> make_gl_backend(std::shared_ptr<GlSurface> surface, std::string& error) {
    if (!surface) {
        error = "no GL surface";
        return nullptr;
    }
    auto backend = std::make_unique<GlBackend>(std::move(surface));
    if (!backend->init(error)) return nullptr;
    return backend;
}

}  // namespace sky::render_detail
