/*
 * Calls static methods of one Java plugin class and falls back to plain results when Java is not
 * there. Each public operation first goes through GetInstance(), which makes sure a marker object
 * exists and fills the two shared Java references. Those references are static and outlive the
 * marker, so a scene load costs a new object but no new class lookup.
 */
#include "ads/jar_loader.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/services/device.h"

namespace sky::ads {
namespace {
constexpr const char* plugin_class = "com.quor.PackageLister.PackageLister";
}  // namespace

SKY_REGISTER_COMPONENT(JarLoader)

bool JarLoader::LoggingEnabled = false;
bool JarLoader::ScriptReady = false;
platform::android::JavaRef JarLoader::ActivityContext;
platform::android::JavaRef JarLoader::JavaClass;
JarLoader* JarLoader::kept_ = nullptr;

// nearbyint follows the current rounding mode, which by default takes halves to even: 2.5 gives 2
// and 3.5 gives 4.
int round_half_even(double value) { return static_cast<int>(std::nearbyint(value)); }

void JarLoader::DebugLog(const std::string& Message) {
    if (LoggingEnabled) Log::info(Message);
}

// The first component becomes the kept one; a later one destroys its object. That copy is not
// kept_, so its on_destroy() leaves ScriptReady alone.
void JarLoader::awake() {
    if (!ScriptReady) {
        ScriptReady = true;
        kept_ = this;
        return;
    }
    engine().destroy(game_object());
    DebugLog("Destroyed duplicate JarLoader!");
}

void JarLoader::on_destroy() {
    // The bridge is gone with its object (a scene load, the engine ending); the next call makes one.
    if (kept_ == this) {
        kept_ = nullptr;
        ScriptReady = false;
    }
}

void JarLoader::GetInstance(Engine& engine) {
    DebugLog("Running GetInstance..");
    if (!ScriptReady) {
        GameObject& o = engine.create_object("JarLoaderObj");
        o.add_component<JarLoader>();
        ScriptReady = true;
        DebugLog("JarLoader was created");
    }
    // Lookup is repeated on later calls for as long as either reference is empty. When attaching
    // fails they stay empty, which is what the callers test for.
    if (ActivityContext && JavaClass) return;
    if (platform::android::attach_current_thread() < 0) {
        DebugLog("Failed to attach current thread to Java (Dalvik) VM");
        return;
    }
    // The game's activity is SDL's.
    ActivityContext = platform::android::current_activity();
    JavaClass = platform::android::find_class(plugin_class);
}

std::optional<std::string> JarLoader::GetPackageList(Engine& engine, const std::string& searchString) {
    GetInstance(engine);
    DebugLog("Getting package list..");
    // Starts as an empty string, not as no value, so without Java the caller gets "".
    std::optional<std::string> result = std::string();
    if (JavaClass && ActivityContext) {
        DebugLog("About to get package list, here we go!");
        result = platform::android::call_static_string(JavaClass, "GetPackageList", ActivityContext, searchString);
    } else {
        DebugLog("The Java class or ActivityContext wasn't ready when getting package list!");
    }
    DebugLog("Getting package list..");
    if (!result || result->empty()) DebugLog("Output was null or empty!");
    else DebugLog("Output: " + *result);
    return result;
}

// Without Java the screen's dots per inch are rounded instead, so 159.6 gives 160 and 160.5 also
// gives 160.
int JarLoader::GetDensity(Engine& engine) {
    GetInstance(engine);
    DebugLog("Getting display density..");
    if (JavaClass && ActivityContext) return platform::android::call_static_int(JavaClass, "GetDensity", ActivityContext);
    DebugLog("Failed to get display density!");
    return round_half_even(engine.device().screen_dpi());
}

void JarLoader::DisplayToastMessage(Engine& engine, const std::string& inString) {
    GetInstance(engine);
    if (!JavaClass) {
        DebugLog("The Java class wasn't ready when displaying a toast!");
        return;
    }
    platform::android::call_static_void(JavaClass, "DisplayToast", ActivityContext, inString, 5);
    DebugLog("Toast has been popped!");
}

void JarLoader::CancelToastMessage(Engine& engine) {
    GetInstance(engine);
    if (!JavaClass) {
        DebugLog("The Java class wasn't ready when cancelling a toast!");
        return;
    }
    platform::android::call_static_void(JavaClass, "ForceEndToast");
    DebugLog("Toast has been cancelled!");
}

}  // namespace sky::ads
