// The desktop form of the Android bridge: there is no Java VM.
#include "platform/android_bridge.h"

namespace sky::platform::android {
int attach_current_thread() { return -1; }
JavaRef static_object_field(const std::string&, const std::string&) { return {}; }
JavaRef find_class(const std::string&) { return {}; }
std::optional<std::string> call_static_string(JavaRef, const std::string&, JavaRef, const std::string&) {
    return std::nullopt;
}
int call_static_int(JavaRef, const std::string&, JavaRef) { return 0; }
void call_static_void(JavaRef, const std::string&, JavaRef, const std::string&, int) {}
void call_static_void(JavaRef, const std::string&) {}

}  // namespace sky::platform::android
