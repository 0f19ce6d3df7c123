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

// The program, or 0 with the compiler's message in error.
GLuint build_program(const Api& gl, bool gles, const ShaderSource& source, std::string& error);

}  // namespace sky::gl
