/*
 * Fills the Api table by asking the loader for each listed name with "gl" put in front, and stops
 * at the first that comes back null.
 */
#include "engine/render/gl/gl_api.h"

#include <string>

namespace sky::gl {

bool Api::load(void* (*loader)(const char* name, void* user), void* user, const char*& missing) {
// The entry Clear becomes a lookup of "glClear" stored in the member Clear.
#define SKY_GL_LOAD(type, name)                                            \
    name = reinterpret_cast<type>(loader("gl" #name, user));               \
    if (!name) {                                                           \
        missing = "gl" #name;                                              \
        return false;                                                      \
    }
    SKY_GL_FUNCTIONS(SKY_GL_LOAD)
#undef SKY_GL_LOAD
    return true;
}

}  // namespace sky::gl
