#pragma once
// JarLoader: the bridge to the Java plugin "com.quor.PackageLister.PackageLister" that lists the
// maker's installed apps, reports the display density and shows toasts. Everything is static;
// the component only marks that a bridge exists. Off Android (no Java VM) the package list is
// "", the density is the screen's dots per inch and the toasts do nothing.
#include <optional>
#include <string>

#include "engine/reflect/type_builder.h"
#include "platform/android_bridge.h"

namespace sky {
class Engine;
}

namespace sky::ads {

class JarLoader : public Component {
    SKY_COMPONENT(JarLoader)
public:
    static bool LoggingEnabled;  // nothing sets it
    static bool ScriptReady;
    static platform::android::JavaRef ActivityContext;
    static platform::android::JavaRef JavaClass;

    // Each creates the "JarLoaderObj" scene object first if no JarLoader exists in engine.
    static void GetInstance(Engine& engine);
    static std::optional<std::string> GetPackageList(Engine& engine, const std::string& searchString);
    static int GetDensity(Engine& engine);
    static void DisplayToastMessage(Engine& engine, const std::string& inString);
    static void CancelToastMessage(Engine& engine);
    static void DebugLog(const std::string& Message);

    void awake() override;
    void on_destroy() override;

    static void declare(TypeBuilder<JarLoader>&) {}

private:
    static JarLoader* kept_;
};

// Rounds to the nearest whole number, halves to the even neighbour.
int round_half_even(double value);

}  // namespace sky::ads
