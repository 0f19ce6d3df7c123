#pragma once
// The JSON reader the game's catalogue code reads documents with: parse a text into nodes, index
// objects by key and arrays by position, read a node as text or as a number, and write a node
// back as JSON text. Reading never throws: malformed text gives an empty document, and a missing
// key or position gives an empty node.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace sky::platform {

class JsonNode {
public:
    JsonNode() = default;

    // Text nested deeper than max_depth counts as malformed (nobody's catalogue is that deep,
    // and the depth would only cost stack later).
    static constexpr int max_depth = 64;
    static JsonNode parse(std::string_view text);

    // An empty node: no document, a missing key or position, or a JSON null.
    bool empty() const;
    explicit operator bool() const { return !empty(); }
    bool is_object() const;
    bool is_array() const;

    JsonNode operator[](std::string_view key) const;
    JsonNode operator[](std::size_t index) const;
    JsonNode operator[](int index) const { return index < 0 ? JsonNode() : (*this)[static_cast<std::size_t>(index)]; }
    // Members of an object or elements of an array; 0 for anything else.
    std::size_t count() const;

    // A string as it stands, a number or a boolean as its JSON text, anything else "".
    std::string value() const;
    // A number, or a string holding one; 0 otherwise.
    double as_number() const;
    // The JSON text of the node ("" for an empty one).
    std::string to_string() const;

private:
    JsonNode(std::shared_ptr<const nlohmann::json> root, const nlohmann::json* node)
        : root_(std::move(root)), node_(node) {}
    std::shared_ptr<const nlohmann::json> root_;  // keeps the document alive
    const nlohmann::json* node_ = nullptr;
};

}  // namespace sky::platform
