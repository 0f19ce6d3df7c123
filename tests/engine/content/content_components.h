#pragma once
// Component types that exercise every kind of declared field, for the content loader tests.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/reflect/type_builder.h"

namespace sky::content_test {

enum class ContentMood { Calm, Busy, Angry };

struct ContentPair {
    int a = 0;
    std::string b;
};

}  // namespace sky::content_test

// Declared before the components below use these types as fields.
namespace sky {

template <>
struct EnumNames<content_test::ContentMood> {
    static std::vector<std::string> names() { return {"Calm", "Busy", "Angry"}; }
};

template <>
struct StructInfo<content_test::ContentPair> {
    static void declare(StructBuilder<content_test::ContentPair>& s) {
        SKY_FIELD(s, a).field("b", &content_test::ContentPair::b);
    }
};

}  // namespace sky

namespace sky::content_test {

// Counts engine calls, so a test can tell whether anything of a failed load woke up.
struct ContentCalls {
    int awakes = 0;
    int pings = 0;
    int counts = 0;
    float speed = 0;
    std::string name;
    bool toggled = false;
};
ContentCalls& content_calls();

class ContentTarget : public Component {
    SKY_COMPONENT(ContentTarget)
public:
    float value = 0;
    void Ping() { ++content_calls().pings; }
    void SetCount(int n) { content_calls().counts = n; }
    void SetSpeed(float s) { content_calls().speed = s; }
    void SetName(std::string s) { content_calls().name = std::move(s); }
    void Toggle(bool on) { content_calls().toggled = on; }
    void awake() override { ++content_calls().awakes; }
    static void declare(TypeBuilder<ContentTarget>& t) {
        SKY_FIELD(t, value);
        SKY_METHOD(t, Ping);
        SKY_METHOD(t, SetCount);
        SKY_METHOD(t, SetSpeed);
        SKY_METHOD(t, SetName);
        SKY_METHOD(t, Toggle);
    }
};

// Has a Ping too, so a binding that names its component picks the right one.
class ContentOtherTarget : public Component {
    SKY_COMPONENT(ContentOtherTarget)
public:
    int pings = 0;
    void Ping() { ++pings; }
    static void declare(TypeBuilder<ContentOtherTarget>& t) { SKY_METHOD(t, Ping); }
};

class ContentProbe : public Component {
    SKY_COMPONENT(ContentProbe)
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label = "default";
    Vec2 v2{0};
    Vec3 v3{0};
    Vec4 v4{0};
    Color tint;
    Quat turn = quat_identity();
    ContentMood mood = ContentMood::Calm;
    Ref<GameObject> object;
    Ref<ContentTarget> target;
    std::vector<int> numbers;
    std::vector<Ref<GameObject>> objects;
    ContentPair pair;
    Binding click;
    void awake() override { ++content_calls().awakes; }
    static void declare(TypeBuilder<ContentProbe>& t) {
        SKY_FIELD(t, flag);
        SKY_FIELD(t, count);
        SKY_FIELD(t, speed);
        SKY_FIELD(t, label);
        SKY_FIELD(t, v2);
        SKY_FIELD(t, v3);
        SKY_FIELD(t, v4);
        SKY_FIELD(t, tint);
        SKY_FIELD(t, turn);
        SKY_FIELD(t, mood);
        SKY_FIELD(t, object);
        SKY_FIELD(t, target);
        SKY_FIELD(t, numbers);
        SKY_FIELD(t, objects);
        SKY_FIELD(t, pair);
        SKY_FIELD(t, click);
    }
};

}  // namespace sky::content_test
