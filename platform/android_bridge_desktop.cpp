// The desktop form of the Android bridge: there is no Java VM, unless a test stands one in.
#if !defined(__ANDROID__)
#include "platform/android_bridge.h"

namespace sky::platform::android {
namespace {
std::shared_ptr<DesktopJava>& java() {
    static std::shared_ptr<DesktopJava> j;
    return j;
}
// Calls show whether they were handed the activity current_activity gives.
std::string on(JavaRef activity) { return activity.handle == &java()->activity ? " on the activity" : ""; }
}  // namespace

void set_desktop_java(std::shared_ptr<DesktopJava> j) { java() = std::move(j); }

int attach_current_thread() { return java() ? 0 : -1; }

JavaRef current_activity() {
    if (!java()) return {};
    java()->calls.push_back("SDL_AndroidGetActivity");
    return {&java()->activity};
}

JavaRef find_class(const std::string& className) {
    if (!java()) return {};
    java()->calls.push_back(className);
    // Any name resolves, to one shared handle that only has to be non-null.
    return {java().get()};
}

std::optional<std::string> call_static_string(JavaRef cls, const std::string& method, JavaRef activity,
                                              const std::string& arg) {
    if (!java() || !cls || !activity) return std::nullopt;
    // Logged before the callback is looked at, so a call without one still leaves its entry:
    // "open" with "x" gives "open(x) on the activity".
    java()->calls.push_back(method + "(" + arg + ")" + on(activity));
    return java()->call_string ? java()->call_string(method, arg) : std::nullopt;
}

int call_static_int(JavaRef cls, const std::string& method, JavaRef activity) {
    if (!java() || !cls || !activity) return 0;
    java()->calls.push_back(method + "()" + on(activity));
    return java()->call_int ? java()->call_int(method) : 0;
}

void call_static_void(JavaRef cls, const std::string& method, JavaRef activity, const std::string& text, int number) {
    // An empty activity does not stop this call: it is logged without the suffix.
    if (!java() || !cls) return;
    java()->calls.push_back(method + "(" + text + "," + std::to_string(number) + ")" + on(activity));
}

void call_static_void(JavaRef cls, const std::string& method) {
    if (!java() || !cls) return;
    java()->calls.push_back(method + "()");
}

}  // namespace sky::platform::android
#endif
