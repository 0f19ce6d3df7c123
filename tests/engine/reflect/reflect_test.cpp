// The type registry: declared fields that refer to their own or each other's type, and methods
// called by name with an argument; members registered by the macros under their own names.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/reflect/type_builder.h"
#include "tests/support/engine_fixture.h"

namespace sky::reflect_test {

// A chain: each waypoint names the next one of its own type.
class ReflectWaypoint : public Component {
    SKY_COMPONENT(ReflectWaypoint)
public:
    Ref<ReflectWaypoint> next;
    std::vector<Ref<ReflectWaypoint>> branches;
    static void declare(TypeBuilder<ReflectWaypoint>& t) {
        SKY_FIELD(t, next);
        // A vector field is described in two levels: its own type carries an element description,
        // and the name of the referenced type sits on that element, which is where the test looks
        // for it.
        SKY_FIELD(t, branches);
    }
};
SKY_REGISTER_COMPONENT(ReflectWaypoint)

// Two types that point at each other; one registered under a name of its own.
class ReflectPad;
class ReflectHangar : public Component {
    SKY_COMPONENT(ReflectHangar)
public:
    Ref<ReflectPad> pad;
    // Only declared here, because ReflectPad is still an incomplete type at this point; the body
    // follows once both classes are defined.
    static void declare(TypeBuilder<ReflectHangar>& t);
};
class ReflectPad : public Component {
    SKY_COMPONENT(ReflectPad)
public:
    Ref<ReflectHangar> hangar;
    static void declare(TypeBuilder<ReflectPad>& t);
};
void ReflectHangar::declare(TypeBuilder<ReflectHangar>& t) { SKY_FIELD(t, pad); }
void ReflectPad::declare(TypeBuilder<ReflectPad>& t) { SKY_FIELD(t, hangar); }
// The hangar is registered ahead of the pad it refers to, and its field must still report the
// pad's registered name, reflect_pad, not the class name.
SKY_REGISTER_COMPONENT(ReflectHangar)
SKY_REGISTER_COMPONENT_AS(ReflectPad, "reflect_pad")

class ReflectTarget : public Component {
    SKY_COMPONENT(ReflectTarget)
public:
    // Trace of the method that ran last. The prefix tells the two overloads apart: Set(4) leaves
    // "int 4", SetText("x") leaves "string x". The test clears it before each call, so an empty
    // string means that no method ran.
    std::string last;
    void Set(int v) { last = "int " + std::to_string(v); }
    void SetText(const std::string& v) { last = "string " + v; }
    void Reset() { last = "none"; }
    static void declare(TypeBuilder<ReflectTarget>& t) {
        SKY_METHOD(t, Set);
        // A second method under the name Set, so the parameter type is all that separates the two.
        // The name is given by hand because the member itself is called SetText.
        t.method("Set", &ReflectTarget::SetText);
        SKY_METHOD(t, Reset);
    }
};
SKY_REGISTER_COMPONENT(ReflectTarget)

// Registered through the macros: each member named once, inherited members too, beside the
// explicit form for a designed name that is no C++ identifier.
class ReflectBase : public Component {
public:
    float Height = 1;
    void Lift() { Height += 1; }
};
class ReflectNamedOnce : public ReflectBase {
    SKY_COMPONENT(ReflectNamedOnce)
public:
    int Count = 0;
    bool default_ = false;
    void Bump(int by) { Count += by; }
    static void declare(TypeBuilder<ReflectNamedOnce>& t) {
        SKY_FIELD(t, Count);
        // Height and Lift live in ReflectBase, which registers nothing itself, so the derived type
        // has to list them for lookups by name to find them.
        SKY_FIELD(t, Height);
        t.field("default", &ReflectNamedOnce::default_);
        SKY_METHOD(t, Bump);
        SKY_METHOD(t, Lift);
    }
};
SKY_REGISTER_COMPONENT(ReflectNamedOnce)

TEST(Reflect, FieldsMayReferToTheirOwnTypeOrToEachOther) {
    const FieldInfo* next = ReflectWaypoint::static_type().field("next");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->type.kind, FieldKind::ComponentRef);
    EXPECT_EQ(next->type.ref_type_name, "ReflectWaypoint");
    const FieldInfo* branches = ReflectWaypoint::static_type().field("branches");
    ASSERT_NE(branches, nullptr);
    ASSERT_NE(branches->type.element, nullptr);
    EXPECT_EQ(branches->type.element->ref_type_name, "ReflectWaypoint");

    EXPECT_EQ(ReflectHangar::static_type().field("pad")->type.ref_type_name, "reflect_pad");
    EXPECT_EQ(ReflectPad::static_type().field("hangar")->type.ref_type_name, "ReflectHangar");
    // Lookup goes by the registered name alone and yields the very object static_type() returns,
    // so the addresses can be compared. The class name is not kept as an alias.
    EXPECT_EQ(TypeRegistry::instance().find("reflect_pad"), &ReflectPad::static_type());
    EXPECT_EQ(TypeRegistry::instance().find("ReflectPad"), nullptr);
}

class ReflectTest : public test::EngineFixture {};

TEST_F(ReflectTest, ReferenceFieldsAcceptOnlyTheirType) {
    GameObject& o = engine.create_object("O");
    auto& a = o.add_component<ReflectWaypoint>();
    auto& b = o.add_component<ReflectWaypoint>();
    auto& pad = o.add_component<ReflectPad>();
    const FieldInfo& next = *ReflectWaypoint::static_type().field("next");
    EXPECT_TRUE(next.type.accepts(&b));
    EXPECT_FALSE(next.type.accepts(&pad));

    // The value is handed over as a plain Component*, so the compiler cannot reject a wrong type;
    // whether it fits is settled at run time.
    next.set(a, FieldValue{static_cast<Component*>(&b)});
    EXPECT_EQ(a.next.get(), &b);
    // a.next still holds b from the step above, so an empty result shows that a mismatch clears
    // the reference instead of leaving the old one in place.
    next.set(a, FieldValue{static_cast<Component*>(&pad)});
    EXPECT_EQ(a.next.get(), nullptr) << "a reference of the wrong type reads as empty";
}

TEST_F(ReflectTest, CallMethodPicksTheOverloadForTheArgument) {
    auto& t = engine.create_object("Target").add_component<ReflectTarget>();
    struct Case {
        const char* method;
        MethodArg arg;
        bool called;
        const char* last;
    };
    // Arguments must match in type and presence: 1.5f is not narrowed to fit Set(int), an empty
    // MethodArg does not satisfy Set, and Reset refuses an argument it has no parameter for.
    for (const Case& c : {Case{"Set", MethodArg{4}, true, "int 4"}, Case{"Set", MethodArg{std::string("x")}, true,
                                                                          "string x"},
                          Case{"Reset", MethodArg{}, true, "none"}, Case{"Set", MethodArg{1.5f}, false, ""},
                          Case{"Set", MethodArg{}, false, ""}, Case{"Reset", MethodArg{true}, false, ""},
                          Case{"Missing", MethodArg{}, false, ""}}) {
        // One target serves all the cases, so without this the "none" left by Reset would still be
        // there when the refused calls after it expect an empty string.
        t.last.clear();
        // Created anew for each case, so the count below covers this call alone: no line for a
        // call that ran, exactly one for a refusal.
        LogCapture capture;
        EXPECT_EQ(call_method(t, c.method, c.arg), c.called) << c.method;
        EXPECT_EQ(t.last, c.last) << c.method;
        EXPECT_EQ(capture.lines().size(), c.called ? 0u : 1u) << c.method;
    }
}

TEST_F(ReflectTest, MacrosRegisterEachMemberUnderItsOwnSpelling) {
    const TypeInfo& type = ReflectNamedOnce::static_type();
    std::vector<std::string> fields, methods;
    for (const FieldInfo& f : type.fields) fields.push_back(f.name);
    for (const MethodInfo& m : type.methods) methods.push_back(m.name);
    // Vectors compare by length and order, so a member registered twice, left out or moved within
    // declare fails here.
    EXPECT_EQ(fields, (std::vector<std::string>{"Count", "Height", "default"}));
    EXPECT_EQ(methods, (std::vector<std::string>{"Bump", "Lift"}));

    auto& c = engine.create_object("O").add_component<ReflectNamedOnce>();
    // Each value has the field's own type: int, float, bool. The calls then build on them: Count
    // goes from 3 to 5 through Bump(2), and Height from 4 to 5 through Lift.
    type.field("Count")->set(c, FieldValue{3});
    type.field("Height")->set(c, FieldValue{4.0f});
    type.field("default")->set(c, FieldValue{true});
    EXPECT_TRUE(call_method(c, "Bump", MethodArg{2}));
    EXPECT_TRUE(call_method(c, "Lift"));
    EXPECT_EQ(c.Count, 5);
    EXPECT_EQ(c.Height, 5.0f);
    EXPECT_TRUE(c.default_);
}

}  // namespace sky::reflect_test
