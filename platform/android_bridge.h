#pragma once
// The engine's Android bridge to Java classes, as the installed-apps bridge uses it. Each call is
// one JNI step; the desktop build (android_bridge_desktop.cpp) has no Java VM, so attaching
// fails and every call answers "nothing". An Android build compiles the JNI form of these same
// functions instead (android_bridge_jni.cpp), over the Java VM and activity SDL runs the game in.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sky::platform::android {

// A global reference to a Java object or class; empty when there is none.
struct JavaRef {
    void* handle = nullptr;
    explicit operator bool() const { return handle != nullptr; }
};

// Attaches the calling thread to the Java VM; negative when that fails (always on the desktop).
int attach_current_thread();
// The game's activity: SDL's, the one its Java side runs the game in (SDL_AndroidGetActivity).
JavaRef current_activity();
// A class of the app (looked up through the activity's class loader on Android).
JavaRef find_class(const std::string& className);

// Static methods of cls. A Java null string comes back as nullopt.
std::optional<std::string> call_static_string(JavaRef cls, const std::string& method, JavaRef activity,
                                              const std::string& arg);
int call_static_int(JavaRef cls, const std::string& method, JavaRef activity);
void call_static_void(JavaRef cls, const std::string& method, JavaRef activity, const std::string& text, int number);
void call_static_void(JavaRef cls, const std::string& method);

// A stand-in for the Java side on the desktop, for tests: while one is set, attaching succeeds,
// the activity and classes resolve, and the static calls go to it.
struct DesktopJava {
    std::function<std::optional<std::string>(const std::string& method, const std::string& arg)> call_string;
    std::function<int(const std::string& method)> call_int;
    // In order: "SDL_AndroidGetActivity", class names, and each static call as "method(args)",
    // followed by " on the activity" when the activity passed is the one current_activity gave.
    std::vector<std::string> calls;
    int activity = 0;  // its address is the activity's handle
};
void set_desktop_java(std::shared_ptr<DesktopJava> java);

}  // namespace sky::platform::android
