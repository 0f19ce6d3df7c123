/*
 * Works out where catalogue images come from and what they are called in a cache. An address may
 * end in "?" and a number, which base_image_url() cuts off and image_timestamp() reads;
 * cache_name() joins the two into a file name. resolve_against() completes relative addresses, and
 * image_address_allowed() decides which results may be loaded. The functions share no state, and
 * malformed input gives an empty, zero or false result instead of an exception of their own.
 */
#include "ads/xpr_addresses.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "engine/web/file_url.h"

namespace sky::ads {
namespace {

std::string scheme_of(std::string_view url) {
    std::size_t colon = url.find("://");
    if (colon == std::string_view::npos) return {};
    std::string s(url.substr(0, colon));
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')) return {};
    }
    return s;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool inside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    std::error_code ec;
    // Resolves ".." and symbolic links before comparing, so a path that starts in the folder but
    // leads out of it is refused; a failed resolution also counts as outside.
    auto real_folder = std::filesystem::weakly_canonical(folder, ec);
    if (ec) return false;
    auto real_file = std::filesystem::weakly_canonical(file, ec);
    if (ec) return false;
    auto f = real_file.begin();
    // Compares whole path components, so "/data/assets2/a.png" is not inside "/data/assets" as it
    // would be by text prefix.
    for (auto d = real_folder.begin(); d != real_folder.end(); ++d, ++f) {
        if (d->empty()) continue;  // a trailing separator
        if (f == real_file.end() || *f != *d) return false;
    }
    // Something must remain after the folder's part: the folder itself is not inside itself.
    return f != real_file.end();
}

}  // namespace

std::string base_image_url(std::string_view address) { return std::string(address.substr(0, address.find('?'))); }

int image_timestamp(std::string_view address) {
    std::size_t q = address.find('?');
    if (q == std::string_view::npos) return 0;
    std::string_view part = address.substr(q + 1);
    // Stops at a second "?": "a.png?12?3" gives 12.
    part = part.substr(0, part.find('?'));
    while (!part.empty() && is_space(part.front())) part.remove_prefix(1);
    while (!part.empty() && is_space(part.back())) part.remove_suffix(1);
    // from_chars accepts a minus sign but no plus, so the plus is removed here.
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    if (part.empty()) return 0;
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    // The whole text must be a number that fits 32 bits; "12x" and 3000000000 both give 0.
    if (ec != std::errc() || end != part.data() + part.size()) return 0;
    return v;
}

CacheName cache_name(std::string_view base_url, int timestamp) {
    CacheName n;
    std::string_view file = base_url.substr(base_url.find_last_of('/') == std::string_view::npos ? 0 : base_url.find_last_of('/') + 1);
    std::size_t dot = file.find_last_of('.');
    if (dot == std::string_view::npos) {
        n.file_name = std::string(file);
    } else {
        n.file_name = std::string(file.substr(0, dot));
        n.file_type = std::string(file.substr(dot));
    }
    n.full_name = n.file_name + "_" + std::to_string(timestamp) + n.file_type;
    // front() has a character to read because full_name contains at least the underscore. The
    // parts are filled in even when the name fails, so plain has to be consulted.
    bool ok = !file.empty() && n.full_name.size() <= max_cache_name && n.full_name.front() != '.' &&
              n.full_name.find("..") == std::string::npos;
    for (char c : n.full_name) {
        auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) ok = false;
    }
    n.plain = ok;
    return n;
}

std::string resolve_against(std::string_view catalogue_url, std::string_view address) {
    if (!scheme_of(address).empty() || address.empty()) return std::string(address);
    std::string scheme = scheme_of(catalogue_url);
    if (scheme.empty()) return std::string(address);
    std::string_view base = catalogue_url.substr(0, catalogue_url.find_first_of("?#"));
    if (address.front() == '/') {
        if (scheme == "file") return "file://" + std::string(address);
        std::size_t host_end = base.find('/', scheme.size() + 3);
        return std::string(base.substr(0, host_end)) + std::string(address);
    }
    std::size_t slash = base.find_last_of('/');
    if (slash == std::string_view::npos || slash < scheme.size() + 2) return std::string(base) + "/" + std::string(address);
    return std::string(base.substr(0, slash + 1)) + std::string(address);
}

bool image_address_allowed(std::string_view address, const std::filesystem::path& assets) {
    std::string scheme = scheme_of(address);
    if (scheme == "http" || scheme == "https") return true;
    // Without an assets folder there is nothing to hold a file address to, so it is refused.
    if (scheme != "file" || assets.empty()) return false;
    // The query goes first, or the timestamp would become part of the file path.
    auto path = file_url_path(base_image_url(address));
    return path && inside(*path, assets);
}

std::string catalogue_address(std::string_view setting, const std::filesystem::path& assets) {
    if (!scheme_of(setting).empty()) return std::string(setting);
    std::error_code ec;
    std::filesystem::path p = std::filesystem::path(setting).is_absolute() ? std::filesystem::path(setting)
                                                                           : assets / std::filesystem::path(setting);
    // Normalising works on the text alone, so the file need not exist: "lists/../c.json" becomes
    // "c.json" under assets.
    return file_url_of(p.lexically_normal());
}

}  // namespace sky::ads
