// The Android form of the bridge: JNI over the Java VM and the activity SDL's Java side runs the
// game in. A pending Java exception is cleared and answers "nothing", as the desktop form does.
#if defined(__ANDROID__)
#include <jni.h>

#include <SDL_system.h>

#include "platform/android_bridge.h"

namespace sky::platform::android {
namespace {

// SDL attaches the calling thread to the VM the first time it is asked for its environment.
JNIEnv* env() { return static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv()); }

bool failed(JNIEnv* e) {
    if (!e->ExceptionCheck()) return false;
    e->ExceptionClear();
    return true;
}

// A global reference that outlives this call, in place of a local one.
JavaRef keep(JNIEnv* e, jobject local) {
    if (!local) return {};
    jobject global = e->NewGlobalRef(local);
    e->DeleteLocalRef(local);
    return {global};
}

jclass cls_of(JavaRef r) { return static_cast<jclass>(r.handle); }
jobject obj_of(JavaRef r) { return static_cast<jobject>(r.handle); }

jmethodID static_method(JNIEnv* e, JavaRef cls, const std::string& method, const char* signature) {
    jmethodID id = e->GetStaticMethodID(cls_of(cls), method.c_str(), signature);
    return failed(e) ? nullptr : id;
}

}  // namespace

int attach_current_thread() { return env() ? 0 : -1; }

JavaRef current_activity() {
    JNIEnv* e = env();
    if (!e) return {};
    // SDL hands out a new local reference each time.
    return keep(e, static_cast<jobject>(SDL_AndroidGetActivity()));
}

// FindClass on a native thread sees only the system's classes; the plugin is the app's, so its
// class comes from the activity's class loader.
JavaRef find_class(const std::string& className) {
    JNIEnv* e = env();
    if (!e) return {};
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!activity) return {};
    jclass activity_class = e->GetObjectClass(activity);
    jmethodID get_loader = e->GetMethodID(activity_class, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = get_loader ? e->CallObjectMethod(activity, get_loader) : nullptr;
    jobject found = nullptr;
    if (!failed(e) && loader) {
        jclass loader_class = e->GetObjectClass(loader);
        jmethodID load = e->GetMethodID(loader_class, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        jstring name = e->NewStringUTF(className.c_str());
        if (load && name) found = e->CallObjectMethod(loader, load, name);
        if (failed(e)) found = nullptr;
        if (name) e->DeleteLocalRef(name);
        e->DeleteLocalRef(loader_class);
    }
    failed(e);
    if (loader) e->DeleteLocalRef(loader);
    e->DeleteLocalRef(activity_class);
    e->DeleteLocalRef(activity);
    return keep(e, found);
}

std::optional<std::string> call_static_string(JavaRef cls, const std::string& method, JavaRef activity,
                                              const std::string& arg) {
    JNIEnv* e = env();
    if (!e || !cls || !activity) return std::nullopt;
    jmethodID id = static_method(e, cls, method, "(Landroid/app/Activity;Ljava/lang/String;)Ljava/lang/String;");
    if (!id) return std::nullopt;
    jstring text = e->NewStringUTF(arg.c_str());
    auto answer = static_cast<jstring>(e->CallStaticObjectMethod(cls_of(cls), id, obj_of(activity), text));
    if (text) e->DeleteLocalRef(text);
    if (failed(e) || !answer) return std::nullopt;
    std::optional<std::string> out;
    if (const char* chars = e->GetStringUTFChars(answer, nullptr)) {
        out = std::string(chars);
        e->ReleaseStringUTFChars(answer, chars);
    }
    e->DeleteLocalRef(answer);
    return out;
}

int call_static_int(JavaRef cls, const std::string& method, JavaRef activity) {
    JNIEnv* e = env();
    if (!e || !cls || !activity) return 0;
    jmethodID id = static_method(e, cls, method, "(Landroid/app/Activity;)I");
    if (!id) return 0;
    const jint answer = e->CallStaticIntMethod(cls_of(cls), id, obj_of(activity));
    return failed(e) ? 0 : static_cast<int>(answer);
}

void call_static_void(JavaRef cls, const std::string& method, JavaRef activity, const std::string& text, int number) {
    JNIEnv* e = env();
    if (!e || !cls) return;
    jmethodID id = static_method(e, cls, method, "(Landroid/app/Activity;Ljava/lang/String;I)V");
    if (!id) return;
    jstring s = e->NewStringUTF(text.c_str());
    e->CallStaticVoidMethod(cls_of(cls), id, obj_of(activity), s, static_cast<jint>(number));
    if (s) e->DeleteLocalRef(s);
    failed(e);
}

void call_static_void(JavaRef cls, const std::string& method) {
    JNIEnv* e = env();
    if (!e || !cls) return;
    jmethodID id = static_method(e, cls, method, "()V");
    if (!id) return;
    e->CallStaticVoidMethod(cls_of(cls), id);
    failed(e);
}

// Tests stand a Java side in only on the desktop.
void set_desktop_java(std::shared_ptr<DesktopJava>) {}

}  // namespace sky::platform::android
#endif
