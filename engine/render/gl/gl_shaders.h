#pragma once
// The renderer's three shader programs. The sources are written once, in the subset shared by
// GLSL 3.30 core and GLSL ES 3.00; only the first lines differ between the two.
#include <string>

#include "engine/render/gl/gl_api.h"

namespace sky::gl {

struct ShaderSource {
    const char* label;
    const char* vertex;
    const char* fragment;
};

extern const ShaderSource mesh_shader;      // instanced meshes, lit, fogged
extern const ShaderSource geometry_shader;  // lines and particles: world triangles, coloured
extern const ShaderSource overlay_shader;   // screen-space quads in window pixels

// The world shaders are built once per fog mode, lighting and texturing: a pixel runs only what
// its material needs (a software rasteriser pays for both sides of a branch, taken or not).
// A flat face (box, plane) has one normal, so its light is worked out once per corner instead
// of per pixel; an object small beside its distance gets its fog per corner. The overlay
// shader ignores the variant.
enum class Lighting { None, PerPixel, PerFace };

struct ShaderVariant {
    int fog_mode = 0;  // 0 none, 1 linear, 2 exponential, 3 exponential squared
    Lighting lighting = Lighting::PerPixel;
    bool textured = true;
    bool fog_per_vertex = false;  // the mesh shader only

    static constexpr int count = 4 * 2 * 3 * 2;
    int index() const;  // 0 .. count - 1
    std::string defines() const;
};

// The program, or 0 with the compiler's message in error.
GLuint build_program(const Api& gl, bool gles, const ShaderSource& source, const ShaderVariant& variant,
                     std::string& error);

}  // namespace sky::gl
