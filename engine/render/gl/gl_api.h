/*
 * Keeps the OpenGL functions as a table of pointers, spelled out from a single list.
 * SKY_GL_FUNCTIONS pairs each pointer type with a name; Api expands the list to declare its
 * members, and Api::load expands it again to fill them, so the two cannot drift apart. Members
 * drop the gl prefix, so calling Clear on an Api calls glClear. The pointers start out null, so
 * load must return true before GL is called through the table.
 */
#pragma once
// The OpenGL entry points the renderer uses, loaded once per context through the surface's
// loader. Only this folder sees GL types. The set is the common ground of desktop GL 3.3 core
// and GLES 3.0, so the same calls work on both.
#include <GL/glcorearb.h>

namespace sky::gl {

// X is a macro taking a pointer type and a name, and each use of the list decides what a row turns
// into. To add a function, add one row with its type from glcorearb.h and its name without the gl
// prefix; the member and its loading follow from that. A row also makes the function a
// requirement, since load fails when the loader returns null for it. Rows load from top to bottom,
// which decides the name reported when several are absent. Every row but the last must end in a
// backslash, or the list is cut short there.
#define SKY_GL_FUNCTIONS(X)                                                       \
    X(PFNGLGETSTRINGPROC, GetString)                                              \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                          \
    X(PFNGLGETERRORPROC, GetError)                                                \
    X(PFNGLVIEWPORTPROC, Viewport)                                                \
    X(PFNGLSCISSORPROC, Scissor)                                                  \
    X(PFNGLENABLEPROC, Enable)                                                    \
    X(PFNGLDISABLEPROC, Disable)                                                  \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                              \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                              \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                              \
    X(PFNGLCULLFACEPROC, CullFace)                                                \
    X(PFNGLFRONTFACEPROC, FrontFace)                                              \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                            \
    X(PFNGLCLEARPROC, Clear)                                                      \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                            \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                          \
    X(PFNGLFINISHPROC, Finish)                                                    \
    X(PFNGLCREATESHADERPROC, CreateShader)                                        \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                        \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                      \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                          \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                        \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                      \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                        \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                          \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                        \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                              \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                      \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                            \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                            \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                              \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                              \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                              \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                              \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                              \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                            \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                      \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                            \
    X(PFNGLBUFFERDATAPROC, BufferData)                                            \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                      \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                  \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                            \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                  \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                  \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                          \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                          \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                            \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                        \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)                      \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                          \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                    \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                          \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                      \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                            \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                      \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                                    \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                  \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                            \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                  \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                  \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                    \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                                \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                          \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                                \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                          \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)

// One table of entry points, filled through one loader. After a failed load the members before the
// missing one are set, and those after it keep the values they had, so a false result means the
// table is incomplete. The missing parameter is written only on failure, and it points at a string
// literal, so the caller has nothing to free.
struct Api {
// The row X(PFNGLCLEARPROC, Clear) becomes the member PFNGLCLEARPROC Clear = nullptr. The helper
// macro is undefined right after use so that it does not leak into files that include this header.
#define SKY_GL_DECLARE(type, name) type name = nullptr;
    SKY_GL_FUNCTIONS(SKY_GL_DECLARE)
#undef SKY_GL_DECLARE

    // Fills every pointer; false with the name of the first one missing.
    bool load(void* (*loader)(const char* name, void* user), void* user, const char*& missing);
};

}  // namespace sky::gl
