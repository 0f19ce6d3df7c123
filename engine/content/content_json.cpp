#include "engine/content/content_json.h"

#include "engine/services/file_bytes.h"

namespace sky {
namespace {

using nlohmann::json;

// The first bracket that goes past the depth limit, or npos. Brackets in strings do not count.
std::size_t too_deep_at(const std::string& text) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_json_depth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

// nlohmann's own DOM builder, with every parser error (syntax, or out_of_range for a number
// like 1e999) turned into a ContentError at its place.
template <class Json>
class ContentSax : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    ContentSax(Json& result, const std::string& text, const std::string& label)
        : nlohmann::detail::json_sax_dom_parser<Json>(result, true), text_(text), label_(label) {}

    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        // A number past range is reported at its last digit; point at its first.
        if (e.id == 406 && !token.empty() && position >= token.size()) position -= token.size() - 1;
        std::string what = e.what();
        // nlohmann's text starts with "[json.exception.parse_error.101] parse error at ...: ".
        if (auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
        else if (auto bracket = what.find("] "); bracket != std::string::npos) what = what.substr(bracket + 2);
        throw ContentError(label_, line_and_column(text_, position), "JSON syntax error: " + what);
    }

private:
    const std::string& text_;
    const std::string& label_;
};

}  // namespace

std::string line_and_column(const std::string& text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < text.size() && i + 1 < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

template <class Json>
Json parse_as(const std::string& text, const std::string& label) {
    if (std::size_t at = too_deep_at(text); at != std::string::npos)
        throw ContentError(label, line_and_column(text, at + 1),
                           "nested more than " + std::to_string(max_json_depth) + " levels deep");
    Json result;
    ContentSax<Json> sax(result, text, label);
    Json::sax_parse(text, &sax);
    return result;
}

template <class Json>
Json read_as(const std::filesystem::path& file, const std::string& label) {
    std::string text, why;
    if (!read_regular_file(file, max_content_bytes, text, why)) throw ContentError(label, "file", "cannot be read: " + why);
    return parse_as<Json>(text, label);
}

json parse_content_json(const std::string& text, const std::string& label) { return parse_as<json>(text, label); }

json read_content_json(const std::filesystem::path& file, const std::string& label) { return read_as<json>(file, label); }

nlohmann::ordered_json read_content_json_ordered(const std::filesystem::path& file, const std::string& label) {
    return read_as<nlohmann::ordered_json>(file, label);
}

}  // namespace sky
