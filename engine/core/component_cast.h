#pragma once
// dynamic_cast from a component, remembered per dynamic type. Across shared libraries a
// dynamic_cast compares type names as strings, and lookups by component type run every frame;
// whether (and at which offset) a class is a T never changes, so each answer is found once.
#include <cstddef>
#include <type_traits>
#include <typeinfo>

#include "engine/core/component.h"

// Initial-exec on the desktop, where the engine's libraries are linked, not opened later: no
// lookup call. On Android the game is a library the system opens late, which refuses that model.
#if defined(__ANDROID__)
#define SKY_COMPONENT_CAST_TLS
#else
#define SKY_COMPONENT_CAST_TLS [[gnu::tls_model("initial-exec")]]
#endif

namespace sky {

template <class T>
T* component_cast(Component* c) {
    if constexpr (std::is_base_of_v<std::remove_cv_t<T>, Component>) {
        return c;  // every component is one
    } else {
        constexpr std::ptrdiff_t not_one = PTRDIFF_MIN;
        struct Answer {
            const std::type_info* type;
            std::ptrdiff_t offset;
        };
        constexpr unsigned kept = 16;
        SKY_COMPONENT_CAST_TLS thread_local Answer answers[kept];
        SKY_COMPONENT_CAST_TLS thread_local unsigned count = 0, next = 0;
        // typeid is the class the object is now (a base while it is being made or taken down),
        // which is also what dynamic_cast answers for.
        const std::type_info* type = &typeid(*c);
        for (unsigned i = 0; i < count; ++i)
            if (answers[i].type == type) {
                if (answers[i].offset == not_one) return nullptr;
                return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + answers[i].offset);
            }
        T* t = dynamic_cast<T*>(c);
        Answer a{type, t ? reinterpret_cast<const volatile char*>(t) - reinterpret_cast<const volatile char*>(c) : not_one};
        if (count < kept) answers[count++] = a;
        else answers[next++ % kept] = a;
        return t;
    }
}

}  // namespace sky
