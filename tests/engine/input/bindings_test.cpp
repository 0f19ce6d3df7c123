// The player's bindings: defaults, rebinding kept in the store across runs, stored values that
// are no bindable key or input falling back to the default, conflicts by context, reset, and the
// axes following the keys they are bound to.
#include <climits>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/input/axes.h"
#include "engine/input/bindings.h"
#include "engine/input/key_codes.h"
#include "engine/services/store.h"
#include "tests/support/engine_fixture.h"

namespace sky::test {
namespace {

// Checks player bindings from definition to use on a small set of sample actions. Each test
// defines its actions on an engine's bindings first, then rebinds them or writes to the store
// directly, and reads back names, conflicts or axis values. The store is the shared state: a
// binding made in one engine is found there by a second one opened on the same folder. The last
// test needs no engine and checks the tables of bindable keys and pad inputs.
constexpr ActionSpec jump{"Jump", BindingContext::Flight, keycode::space, pad::a};
constexpr ActionSpec shoot{"Shoot", BindingContext::Flight, 'f', pad::x};
// No pad input is given, so this action has nothing to rebind on a controller and a bind for it
// there is refused.
constexpr ActionSpec ok{"Ok", BindingContext::Menu, keycode::enter};
constexpr ActionSpec pause{"Pause", BindingContext::Anywhere, 'p', pad::start};
constexpr ActionSpec light{"Light", BindingContext::Flight, 0, pad::dpdown};  // a controller only

struct Bindings : EngineFixture {
    // Works on the bindings belonging to the engine passed in, so a second engine needs its own
    // call. The order of definition matters: the expected conflict lists name the actions in this
    // order.
    InputBindings& define_all(Engine& e) {
        InputBindings& b = input_bindings(e);
        for (const ActionSpec& s : {jump, shoot, ok, pause, light}) b.define(s);
        return b;
    }
};

TEST_F(Bindings, StartAtTheDefaultsAndKeepARebindingForTheNextRun) {
    InputBindings& b = define_all(engine);
    EXPECT_EQ(b.key_name("Jump"), "Space");
    EXPECT_EQ(b.key_label("Jump"), "SPACE");
    EXPECT_EQ(b.pad_name("Jump"), "a");
    EXPECT_EQ(b.pad_label("Shoot"), "X");
    EXPECT_EQ(b.key_name("Light"), "");  // no key: it is a controller's
    EXPECT_EQ(b.key_name("Nobody"), "");
    EXPECT_TRUE(engine.store().all().empty()) << "reading defaults writes nothing";

    // Only growth of the revision is checked, not its step, so code that watches it should compare
    // for a change and not count on a certain number.
    const auto before = b.revision();
    ASSERT_TRUE(b.bind("Jump", BindingDevice::Keyboard, 'j'));
    ASSERT_TRUE(b.bind("Shoot", BindingDevice::Pad, pad::righttrigger));
    EXPECT_GT(b.revision(), before);
    EXPECT_EQ(b.key_name("Jump"), "J");
    EXPECT_EQ(b.pad_name("Shoot"), "righttrigger");
    // A key is stored as its integer code under "BindKey_" and the action's name, here 106 for
    // 'j'. Pad inputs use "BindPad_" in the same way.
    EXPECT_EQ(engine.store().get_int("BindKey_Jump", 0), 'j');

    EngineConfig again;
    again.data_root = dir.path();
    again.write_log_file = false;
    // The first store is closed before the second engine is built on the same data root, so the
    // two do not have it open together.
    engine.store().close();
    Engine next(again);
    InputBindings& nb = define_all(next);
    EXPECT_EQ(nb.key_name("Jump"), "J");
    EXPECT_EQ(nb.pad_label("Shoot"), "RT");
    // Key and pad are kept separately: rebinding the pad input of Shoot leaves its key at the
    // default.
    EXPECT_EQ(nb.key_name("Shoot"), "F");
}

TEST_F(Bindings, AStoredValueThatIsNoBindableKeyReadsAsTheDefault) {
    struct Case {
        const char* store_key;
        int stored;
        bool keyboard;
    };
    const Case cases[] = {
        {"BindKey_Jump", 0, true},          {"BindKey_Jump", -1, true},
        {"BindKey_Jump", 27, true},         // Escape stays the back key
        {"BindKey_Jump", 'J', true},        // SDL's codes are lower-case letters
        {"BindKey_Jump", 0x4000ffff, true}, {"BindKey_Jump", INT_MAX, true},
        {"BindKey_Jump", INT_MIN, true},    {"BindPad_Jump", -1, false},
        {"BindPad_Jump", pad::b, false},    // B stays the back button
        {"BindPad_Jump", 5, false},         // the guide button is the system's
        {"BindPad_Jump", 100, false},       {"BindPad_Jump", 101, false},  // a stick is no button
        {"BindPad_Jump", INT_MAX, false},
    };
    InputBindings& b = define_all(engine);
    for (const Case& c : cases) {
        // The value is written behind the bindings' back, after the actions were defined, and must
        // still be turned down at the next read. Checking stored values only at definition would
        // fail here.
        engine.store().set_int(c.store_key, c.stored);
        if (c.keyboard) EXPECT_EQ(b.key_name("Jump"), "Space") << c.stored;
        else EXPECT_EQ(b.pad_name("Jump"), "a") << c.stored;
    }
    // Nor can the player bind them.
    EXPECT_FALSE(b.bind("Jump", BindingDevice::Keyboard, 27));
    EXPECT_FALSE(b.bind("Jump", BindingDevice::Pad, pad::b));
    EXPECT_FALSE(b.bind("Light", BindingDevice::Keyboard, 'l'));  // no key to rebind
    EXPECT_FALSE(b.bind("Ok", BindingDevice::Pad, pad::y));
    EXPECT_FALSE(b.bind("Nobody", BindingDevice::Keyboard, 'l'));
    // The fallback -7 comes back only when nothing is stored, so this shows that the refused bind
    // for Light left no entry behind.
    EXPECT_EQ(engine.store().get_int("BindKey_Light", -7), -7);
}

TEST_F(Bindings, ConflictsAreBetweenActionsThatCanBeUsedAtOnce) {
    InputBindings& b = define_all(engine);
    // The defaults have to be free of conflicts on both devices, or the checks below could not
    // tell which rebinding caused one.
    for (const ActionSpec& s : {jump, shoot, ok, pause, light}) {
        EXPECT_FALSE(b.in_conflict(s.name, BindingDevice::Keyboard)) << s.name;
        EXPECT_FALSE(b.in_conflict(s.name, BindingDevice::Pad)) << s.name;
    }
    ASSERT_TRUE(b.bind("Ok", BindingDevice::Keyboard, keycode::space));  // menus and flight: no clash
    EXPECT_FALSE(b.in_conflict("Ok", BindingDevice::Keyboard));
    ASSERT_TRUE(b.bind("Shoot", BindingDevice::Keyboard, keycode::space));  // both in flight
    // The list names the other actions and not the one asked about, and the relation holds from
    // both sides.
    EXPECT_EQ(b.conflicts("Shoot", BindingDevice::Keyboard), std::vector<std::string_view>{"Jump"});
    EXPECT_EQ(b.conflicts("Jump", BindingDevice::Keyboard), std::vector<std::string_view>{"Shoot"});
    EXPECT_FALSE(b.in_conflict("Ok", BindingDevice::Keyboard));
    ASSERT_TRUE(b.bind("Pause", BindingDevice::Keyboard, keycode::space));  // anywhere: with all three
    EXPECT_EQ(b.conflicts("Pause", BindingDevice::Keyboard), (std::vector<std::string_view>{"Jump", "Shoot", "Ok"}));
    // Ok now clashes with Pause alone. It shares the space key with Jump and Shoot as well, but
    // menu and flight actions still do not count against each other.
    EXPECT_TRUE(b.in_conflict("Ok", BindingDevice::Keyboard));
    EXPECT_FALSE(b.in_conflict("Light", BindingDevice::Keyboard));  // no key is no clash

    ASSERT_TRUE(b.bind("Light", BindingDevice::Pad, pad::a));  // button a is 0: still a binding
    // Light's own context is flight, the same as Jump's, so sharing the button counts.
    EXPECT_EQ(b.conflicts("Light", BindingDevice::Pad), std::vector<std::string_view>{"Jump"});

    // Resets keys and pad inputs alike: Pause goes back to P and Light to dpdown.
    b.reset_to_defaults();
    for (const ActionSpec& s : {jump, shoot, ok, pause, light}) EXPECT_FALSE(b.in_conflict(s.name, BindingDevice::Keyboard));
    EXPECT_EQ(b.key_name("Pause"), "P");
    EXPECT_EQ(b.pad_name("Light"), "dpdown");
    // With a fallback of 0, reading 'p' shows that the reset leaves the default stored and not an
    // absent entry.
    EXPECT_EQ(engine.store().get_int("BindKey_Pause", 0), 'p');
}

TEST_F(Bindings, TheAxesFollowTheKeysTheirActionsAreBoundTo) {
    InputBindings& b = input_bindings(engine);
    b.define({"Up", BindingContext::Flight, keycode::up});
    b.define({"Down", BindingContext::Flight, keycode::down});
    // The axis names both plain keys and actions. While an action is defined its current key is
    // the one that counts, which is what the rebinding below tests. The checks read the raw axis,
    // so smoothing plays no part in them.
    input_axes(engine).define({.name = "Vertical", .negative_key = "Down", .positive_key = "Up", .sensitivity = 1000,
                               .negative_action = "Down", .positive_action = "Up"});
    engine.keyboard().press("Up");
    // Key presses are read after a step, so each change of keys is followed by one before the axis
    // is checked.
    step();
    EXPECT_EQ(get_axis_raw(engine, "Vertical"), 1);
    engine.keyboard().release("Up");
    // The old key is let go before the rebinding, so the press that follows is a new one and not a
    // leftover hold.
    ASSERT_TRUE(b.bind("Up", BindingDevice::Keyboard, 'i'));
    engine.keyboard().press("Up");
    step();
    EXPECT_EQ(get_axis_raw(engine, "Vertical"), 0) << "the old key no longer climbs";
    engine.keyboard().press("I");
    step();
    EXPECT_EQ(get_axis_raw(engine, "Vertical"), 1);
}

TEST(KeyCodes, EveryBindableKeyAndInputHasOneCodeAndOneName) {
    std::set<int> codes;
    // The set holds views, so the names must outlive the callback that passes them.
    std::set<std::string_view> names;
    for_each_bindable_key([&](const BindableKey& k) {
        EXPECT_TRUE(codes.insert(k.code).second) << k.name;
        EXPECT_TRUE(names.insert(k.name).second) << k.name;
        // Comparing addresses asks for the table's own entry and not an equal copy. It also
        // catches a lookup that finds a different entry with the same code.
        EXPECT_EQ(bindable_key(k.code), &k);
        EXPECT_EQ(bindable_key(k.name), &k);
        EXPECT_FALSE(k.label.empty());
    });
    EXPECT_EQ(bindable_key("Escape"), nullptr);
    // Pad inputs have a number range of their own, starting with button a at 0, so key codes must
    // not be mixed in.
    codes.clear();
    for_each_bindable_pad_input([&](const BindablePadInput& p) {
        EXPECT_TRUE(codes.insert(p.code).second) << p.name;
        EXPECT_TRUE(Gamepad::is_button_name(p.name) || Gamepad::is_axis_name(p.name)) << p.name;
        // Two inputs sharing a name would fail here, since the lookup can return only one of them.
        EXPECT_EQ(bindable_pad_input(p.name), &p);
    });
    EXPECT_EQ(bindable_pad_input("b"), nullptr);
    // A trigger can be bound, but the stick axes cannot.
    EXPECT_EQ(bindable_pad_input("leftx"), nullptr);
}

}  // namespace
}  // namespace sky::test
