/*
 * Keeps the actions and works out the key and pad input each one has now. Specs and store keys sit
 * in parallel lists under one index, and refresh fills entries_ to match from the integer store.
 * Getters go through entry, which refreshes first, while bind and reset_to_defaults write to the
 * store and leave the cache alone. The store's write count then tells the next read to rebuild,
 * which also raises the revision that InputAxes compares.
 */
#include "engine/input/bindings.h"

#include <algorithm>

#include "engine/input/key_codes.h"
#include "engine/services/store.h"

namespace sky {

// These texts name the player's saved bindings: changing a prefix or an action's name makes
// earlier choices unreachable.
std::string InputBindings::store_key(std::string_view action, BindingDevice device) {
    return std::string(device == BindingDevice::Keyboard ? "BindKey_" : "BindPad_") + std::string(action);
}

void InputBindings::define(const ActionSpec& spec) {
    const int at = index_of(spec.name);
    if (at >= 0) {
        // The store keys stay as they are, since they derive from the name, which is the same.
        specs_[static_cast<std::size_t>(at)] = spec;
    } else {
        specs_.push_back(spec);
        key_store_keys_.push_back(store_key(spec.name, BindingDevice::Keyboard));
        pad_store_keys_.push_back(store_key(spec.name, BindingDevice::Pad));
    }
    // A replaced spec changes neither the list size nor the write count, so refresh would not
    // notice it otherwise.
    read_from_ = nullptr;  // read again with the new defaults
}

int InputBindings::index_of(std::string_view action) const {
    for (std::size_t i = 0; i < specs_.size(); ++i)
        if (specs_[i].name == action) return static_cast<int>(i);
    return -1;
}

// Rereads every action as soon as the store, its write count or the number of actions differs. The
// revision then grows even if no binding came out different, which costs holders a needless lookup
// but never leaves them stale.
void InputBindings::refresh() const {
    const Store& store = engine_.store();
    if (read_from_ == &store && read_writes_ == store.write_count() && entries_.size() == specs_.size()) return;
    entries_.resize(specs_.size());
    for (std::size_t i = 0; i < specs_.size(); ++i) {
        const ActionSpec& s = specs_[i];
        Entry& e = entries_[i];
        e.key = 0;
        e.pad = -1;
        // An action with no default key stays at 0 whatever the store holds.
        if (s.default_key != 0) {
            const int stored = store.get_int(key_store_keys_[i], s.default_key);
            e.key = bindable_key(stored) ? stored : s.default_key;
        }
        // Pad code 0 is a real input, "a", so absence is -1 here and not 0 as for keys.
        if (s.default_pad >= 0) {
            const int stored = store.get_int(pad_store_keys_[i], s.default_pad);
            e.pad = bindable_pad_input(stored) ? stored : s.default_pad;
        }
    }
    read_from_ = &store;
    read_writes_ = store.write_count();
    ++revision_;
}

std::uint64_t InputBindings::revision() const {
    refresh();
    return revision_;
}

// The pointer goes into entries_, so it is for immediate use: a later refresh may resize the list.
const InputBindings::Entry* InputBindings::entry(std::string_view action) const {
    const int at = index_of(action);
    if (at < 0) return nullptr;
    refresh();
    return &entries_[static_cast<std::size_t>(at)];
}

int InputBindings::key(std::string_view action) const {
    const Entry* e = entry(action);
    return e ? e->key : 0;
}

int InputBindings::pad(std::string_view action) const {
    const Entry* e = entry(action);
    return e ? e->pad : -1;
}

// An unknown action gives code 0, which the key table does not hold, so the result is empty.
// Otherwise the text comes from the table row.
std::string_view InputBindings::key_name(std::string_view action) const {
    const BindableKey* k = bindable_key(key(action));
    return k ? k->name : std::string_view();
}

std::string_view InputBindings::key_label(std::string_view action) const {
    const BindableKey* k = bindable_key(key(action));
    return k ? k->label : std::string_view();
}

std::string_view InputBindings::pad_name(std::string_view action) const {
    const BindablePadInput* p = bindable_pad_input(pad(action));
    return p ? p->name : std::string_view();
}

std::string_view InputBindings::pad_label(std::string_view action) const {
    const BindablePadInput* p = bindable_pad_input(pad(action));
    return p ? p->label : std::string_view();
}

// Sharing a code with another action is no reason to refuse; conflicts reports that afterwards.
bool InputBindings::bind(std::string_view action, BindingDevice device, int code) {
    const int at = index_of(action);
    if (at < 0) return false;
    const ActionSpec& s = specs_[static_cast<std::size_t>(at)];
    const auto i = static_cast<std::size_t>(at);
    if (device == BindingDevice::Keyboard) {
        if (s.default_key == 0 || !bindable_key(code)) return false;
        engine_.store().set_int(key_store_keys_[i], code);
    } else {
        if (s.default_pad < 0 || !bindable_pad_input(code)) return false;
        engine_.store().set_int(pad_store_keys_[i], code);
    }
    return true;
}

// Compares what the store holds, not the cached entry, so a stored code that is not bindable is
// overwritten too.
void InputBindings::reset_to_defaults() {
    Store& store = engine_.store();
    for (std::size_t i = 0; i < specs_.size(); ++i) {
        // Only keys that were ever written: a fresh store stays fresh.
        if (specs_[i].default_key != 0 && store.get_int(key_store_keys_[i], specs_[i].default_key) != specs_[i].default_key)
            store.set_int(key_store_keys_[i], specs_[i].default_key);
        if (specs_[i].default_pad >= 0 && store.get_int(pad_store_keys_[i], specs_[i].default_pad) != specs_[i].default_pad)
            store.set_int(pad_store_keys_[i], specs_[i].default_pad);
    }
}

// Flight and Menu are the one pair that may share a key.
bool InputBindings::clash(BindingContext a, BindingContext b) {
    return a == b || a == BindingContext::Anywhere || b == BindingContext::Anywhere;
}

// With two Flight actions and a Menu action on key 112, each Flight action lists the other and the
// Menu action lists neither.
std::vector<std::string_view> InputBindings::conflicts(std::string_view action, BindingDevice device) const {
    std::vector<std::string_view> out;
    const int at = index_of(action);
    if (at < 0) return out;
    refresh();
    auto code_of = [&](std::size_t i) { return device == BindingDevice::Keyboard ? entries_[i].key : entries_[i].pad; };
    const auto me = static_cast<std::size_t>(at);
    const int mine = code_of(me);
    // Without this, actions that have no key would match one another on 0, or on -1 for the pad.
    if (device == BindingDevice::Keyboard ? mine == 0 : mine < 0) return out;  // nothing bound
    for (std::size_t i = 0; i < specs_.size(); ++i)
        if (i != me && code_of(i) == mine && clash(specs_[me].context, specs_[i].context)) out.push_back(specs_[i].name);
    return out;
}

InputBindings& input_bindings(Engine& engine) {
    if (auto* b = engine.system<InputBindings>()) return *b;
    return engine.add_system<InputBindings>(engine);
}

}  // namespace sky
