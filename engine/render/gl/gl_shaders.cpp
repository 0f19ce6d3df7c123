/*
 * Holds the GLSL for three shader pairs and turns a chosen pair plus a variant into a linked GL
 * program. A variant becomes a block of #define lines placed ahead of the shared source, so each
 * choice of fog, lighting and texturing is settled by the GLSL preprocessor rather than by
 * branches at draw time. build_program compiles both stages through compile with the same defines,
 * links them, and hands back the program name, or 0 with a message in error. The variant's index
 * gives the same choices as one compact number.
 */
#include "engine/render/gl/gl_shaders.h"

#include <string>
#include <vector>

namespace sky::gl {
namespace {

// Fog, shared by the two world shaders; FOG_MODE 0 none, 1 linear, 2 exp, 3 exp squared. How
// much of the fog colour covers a point.
#define SKY_FOG_GLSL                                                                 \
    "uniform vec3 u_camera;\n"                                                       \
    "uniform vec4 u_fog_color;\n"                                                    \
    "uniform vec4 u_fog;  // mode, start, end, density\n"                            \
    "float fog_amount(vec3 world) {\n"                                               \
    "#if FOG_MODE == 0\n"                                                            \
    "    return 0.0;\n"                                                              \
    "#else\n"                                                                        \
    "    float d = distance(world, u_camera);\n"                                     \
    "#if FOG_MODE == 3\n"                                                            \
    "    return 1.0 - exp(-(u_fog.w * d) * (u_fog.w * d));\n"                       \
    "#elif FOG_MODE == 2\n"                                                          \
    "    return 1.0 - exp(-u_fog.w * d);\n"                                          \
    "#else\n"                                                                        \
    "    return clamp((d - u_fog.y) / max(u_fog.z - u_fog.y, 1e-4), 0.0, 1.0);\n"    \
    "#endif\n"                                                                       \
    "#endif\n"                                                                       \
    "}\n"                                                                            \
    "vec3 apply_fog(vec3 c, float k) {\n"                                            \
    "#if FOG_MODE == 0\n"                                                            \
    "    return c;\n"                                                                \
    "#else\n"                                                                        \
    "    return mix(c, u_fog_color.rgb, k);\n"                                       \
    "#endif\n"                                                                       \
    "}\n"

}  // namespace

// Vertex and fragment outputs are switched by the same LIT and FOG_VERTEX tests, so a change to
// one stage's varyings needs the same change in the other or the program won't link. The normal is
// divided by the squared axis scales before the model matrix multiplies it: with x scaled by 2, a
// normal x of 1 becomes 1/4 and then 1/2, which is the inverse scale that keeps it perpendicular
// to the surface. The 1e-12 floor avoids dividing by zero when an axis is scaled to nothing.
// Linear fog from 10 to 50 gives 0.25 at distance 20.
const ShaderSource mesh_shader = {
    "mesh",
    R"(layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;
layout(location = 7) in vec4 a_color;         // the material's, per instance
layout(location = 8) in vec4 a_uv_transform;  // scale xy, offset zw
uniform mat4 u_view_proj;
flat out vec4 v_color;
#if LIT == 2
uniform vec3 u_to_light;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
flat out vec3 v_light;
#else
out vec3 v_normal;
#endif
out vec2 v_uv;
#if FOG_VERTEX
out float v_fog;
#else
out vec3 v_world;
#endif
)" SKY_FOG_GLSL R"(
void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec4 world = model * vec4(a_position, 1.0);
    // Normals of a scaled object: divide by the squared axis scales (inverse transpose of TRS).
    vec3 s2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz), dot(model[2].xyz, model[2].xyz));
    vec3 normal = mat3(model) * (a_normal / max(s2, vec3(1e-12)));
#if LIT == 2
    // A flat face: every corner's normal is the face's, so its light is one value.
    v_light = u_ambient + u_light_color * max(dot(normalize(normal), u_to_light), 0.0);
#else
    v_normal = normal;
#endif
    v_uv = a_uv * a_uv_transform.xy + a_uv_transform.zw;
    v_color = a_color;
#if FOG_VERTEX
    // Only for objects small beside their distance, where the fog a corner gets, spread
    // across the face, is what each pixel would get to well within one step of colour.
    v_fog = fog_amount(world.xyz);
#else
    v_world = world.xyz;
#endif
    gl_Position = u_view_proj * world;
}
)",
    R"(#if LIT == 2
flat in vec3 v_light;
#else
in vec3 v_normal;
#endif
flat in vec4 v_color;
in vec2 v_uv;
#if FOG_VERTEX
in float v_fog;
#else
in vec3 v_world;
#endif
uniform sampler2D u_texture;
uniform vec3 u_to_light;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
out vec4 frag_color;
)" SKY_FOG_GLSL R"(
void main() {
#if TEXTURED
    // Image rows are stored top first; texture coordinates count v from the bottom.
    vec4 c = v_color * texture(u_texture, vec2(v_uv.x, 1.0 - v_uv.y));
#else
    vec4 c = v_color;
#endif
#if LIT == 1
    float k = max(dot(normalize(v_normal), u_to_light), 0.0);
    c.rgb *= u_ambient + u_light_color * k;
#elif LIT == 2
    c.rgb *= v_light;
#endif
#if FOG_VERTEX
    c.rgb = apply_fog(c.rgb, v_fog);
#else
    c.rgb = apply_fog(c.rgb, fog_amount(v_world));
#endif
    frag_color = c;
}
)",
};

// Positions arrive already in world space: there is no model matrix, and a_position goes straight
// to the fog distance. Only FOG_MODE and TEXTURED matter here, so variants that differ just in
// lighting or per-vertex fog yield the same program. The uv transform is applied before v is
// flipped, so a transformed v of 0.25 samples the image at 0.75.
const ShaderSource geometry_shader = {
    "geometry",
    R"(layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
uniform vec4 u_uv_transform;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world;
void main() {
    v_uv = a_uv * u_uv_transform.xy + u_uv_transform.zw;
    v_color = a_color;
    v_world = a_position;
    gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)",
    R"(in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
uniform vec4 u_color;
uniform sampler2D u_texture;
out vec4 frag_color;
)" SKY_FOG_GLSL R"(
void main() {
#if TEXTURED
    vec4 c = v_color * u_color * texture(u_texture, vec2(v_uv.x, 1.0 - v_uv.y));
#else
    vec4 c = v_color * u_color;
#endif
    c.rgb = apply_fog(c.rgb, fog_amount(v_world));
    frag_color = c;
}
)",
};

// Uses none of the variant defines, so all variants behave alike. On an 800 by 600 u_screen, the
// pixel (400, 150) lands at clip position (0, 0.5); y is subtracted from 1 because clip space
// points up. Both u_screen components must be nonzero.
const ShaderSource overlay_shader = {
    "overlay",
    R"(layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    // Window pixels, origin top left, to clip space.
    gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)",
    R"(in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 frag_color;
void main() {
    // Overlay coordinates start at the image's top-left pixel, as the rows are stored.
    frag_color = v_color * texture(u_texture, v_uv);
}
)",
};

namespace {

// Returns the shader name, which the caller must delete, or 0 after deleting the failed shader
// itself. error is written only on failure.
GLuint compile(const Api& gl, GLenum kind, bool gles, const std::string& defines, const char* body,
               std::string& error) {
    // GLSL ES has no default float precision in fragment shaders, so one must be stated. highp
    // also matches the vertex stage's default, which uniforms declared in both stages, such as
    // u_camera and u_fog, need in order to link.
    const char* prelude = gles ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n"
                               : "#version 330 core\n";
    // The order matters: #version has to come before everything but comments and white space, and
    // the defines must precede the #if tests in the body.
    const char* parts[] = {prelude, defines.c_str(), body};
    GLuint s = gl.CreateShader(kind);
    // With null for the lengths, GL reads each part up to its terminating zero.
    gl.ShaderSource(s, 3, parts, nullptr);
    gl.CompileShader(s);
    GLint ok = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        gl.GetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length counts the terminating zero. At least one zeroed char is kept, so
        // log.data() is a valid empty string even when the driver gives no log.
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
        gl.GetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        gl.DeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// The last newline is needed: a body can open with #if, which must start its own line instead of
// running on from the TEXTURED define.
std::string ShaderVariant::defines() const {
    return "#define FOG_MODE " + std::to_string(fog_mode) + "\n#define FOG_VERTEX " + (fog_per_vertex ? "1" : "0") +
           "\n#define LIT " + std::to_string(static_cast<int>(lighting)) + "\n#define TEXTURED " +
           (textured ? "1" : "0") + "\n";
}

// Mixed-radix packing, unique while fog_mode is 0 to 3 and lighting 0 to 2, giving 0 to 47. Fog
// mode 2 per vertex with lighting 1 and a texture gives (2 * 2 + 1) * 3 + 1 = 16, then 16 * 2 + 1
// = 33. Another fog mode extends the range at the top, but another lighting value needs the factor
// 3 raised.
int ShaderVariant::index() const {
    return ((fog_mode * 2 + (fog_per_vertex ? 1 : 0)) * 3 + static_cast<int>(lighting)) * 2 + (textured ? 1 : 0);
}

// Needs a current GL context. On success the caller owns the program.
GLuint build_program(const Api& gl, bool gles, const ShaderSource& source, const ShaderVariant& variant,
                     std::string& error) {
    std::string why, defines = variant.defines();
    GLuint vs = compile(gl, GL_VERTEX_SHADER, gles, defines, source.vertex, why);
    // Skipped when the vertex stage failed, so why keeps that stage's message.
    GLuint fs = vs ? compile(gl, GL_FRAGMENT_SHADER, gles, defines, source.fragment, why) : 0;
    if (!vs || !fs) {
        if (vs) gl.DeleteShader(vs);
        error = std::string("the ") + source.label + " " + why;
        return 0;
    }
    GLuint p = gl.CreateProgram();
    gl.AttachShader(p, vs);
    gl.AttachShader(p, fs);
    gl.LinkProgram(p);
    // GL only marks an attached shader for deletion and frees it once the program goes, so both
    // can be released here whether or not the link worked.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        gl.GetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
        gl.GetProgramInfoLog(p, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("the ") + source.label + " shader does not link: " + log.data();
        gl.DeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace sky::gl
