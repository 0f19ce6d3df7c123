/*
 * Wraps a parsed JSON document in light nodes that can be indexed without exceptions. Each node
 * pairs a shared pointer to the whole document with a plain pointer into it, so a child stays
 * valid after its parent node is gone. Failed lookups return an empty node, which lets lookups be
 * chained.
 */
#include "platform/json.h"

#include <cctype>
#include <cstdlib>

#include <nlohmann/json.hpp>

namespace sky::platform {
namespace {

// Depth of brackets outside strings, so a hostile text is turned away before it is parsed.
bool nesting_within(std::string_view text, int limit) {
    // Brackets inside strings do not count, and an escaped quote does not end a string. Only depth
    // is judged here; unbalanced brackets are left to the parser.
    int depth = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
            continue;
        }
        if (c == '"') in_string = true;
        else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

}  // namespace

JsonNode JsonNode::parse(std::string_view text) {
    if (!nesting_within(text, max_depth)) return {};
    // The last argument turns exceptions off; a syntax error yields a discarded value instead.
    auto doc = std::make_shared<nlohmann::json>(nlohmann::json::parse(text, nullptr, false));
    if (doc->is_discarded()) return {};
    // Taken before doc is moved from; moving the pointer leaves the document where it is.
    const nlohmann::json* node = doc.get();
    return JsonNode(std::move(doc), node);
}

bool JsonNode::empty() const { return !node_ || node_->is_null(); }
bool JsonNode::is_object() const { return node_ && node_->is_object(); }
bool JsonNode::is_array() const { return node_ && node_->is_array(); }

JsonNode JsonNode::operator[](std::string_view key) const {
    if (!node_ || !node_->is_object()) return {};
    auto it = node_->find(key);
    if (it == node_->end()) return {};
    return JsonNode(root_, &*it);
}

JsonNode JsonNode::operator[](std::size_t index) const {
    if (!node_) return {};
    if (node_->is_array()) {
        if (index >= node_->size()) return {};
        return JsonNode(root_, &(*node_)[index]);
    }
    // That order is sorted by key, not the order in the text: in {"b":1,"a":2}, position 0 holds
    // 2.
    if (node_->is_object()) {  // members by position, in the reader's order
        if (index >= node_->size()) return {};
        auto it = node_->begin();
        std::advance(it, static_cast<std::ptrdiff_t>(index));
        return JsonNode(root_, &*it);
    }
    return {};
}

std::size_t JsonNode::count() const {
    if (!node_ || !(node_->is_array() || node_->is_object())) return 0;
    return node_->size();
}

std::string JsonNode::value() const {
    if (!node_) return {};
    if (node_->is_string()) return node_->get_ref<const std::string&>();
    if (node_->is_number() || node_->is_boolean()) return node_->dump();
    return {};
}

double JsonNode::as_number() const {
    if (!node_) return 0;
    if (node_->is_number()) return node_->get<double>();
    if (node_->is_string()) {
        const std::string& s = node_->get_ref<const std::string&>();
        // strtod would skip leading spaces, so they are ruled out first.
        if (s.empty() || std::isspace(static_cast<unsigned char>(s.front()))) return 0;
        char* end = nullptr;
        double v = std::strtod(s.c_str(), &end);  // the program never changes the "C" locale
        // The whole string must be consumed: "1.5" gives 1.5, but "12px" gives 0.
        return end == s.c_str() + s.size() ? v : 0;
    }
    return 0;
}

std::string JsonNode::to_string() const {
    if (!node_) return {};
    // Replacement characters keep a text with broken UTF-8 from throwing.
    return node_->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace sky::platform
