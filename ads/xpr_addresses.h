#pragma once
// The cross-promotion catalogue's addresses: image versions, cache file names, and which
// addresses the banner code may request or open.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sky::ads {

// The image address up to, not including, the first "?".
std::string base_image_url(std::string_view address);
// The text between the first "?" and the next "?" (or the end) as a 32-bit signed decimal; 0
// when there is no "?" or the text is not such a number.
int image_timestamp(std::string_view address);

struct CacheName {
    std::string file_name;  // the base URL's file name without its extension
    std::string file_type;  // its extension with the dot, or ""
    std::string full_name;  // file_name + "_" + timestamp + file_type
    // A plain name that stays inside the cache folder: no separators, no "..", no control
    // characters, not hidden, of bounded length. Images with another name are not cached.
    bool plain = false;
};
CacheName cache_name(std::string_view base_url, int timestamp);
constexpr std::size_t max_cache_name = 120;

// An address relative to the catalogue's (no scheme) resolved against it, as a browser does;
// an absolute address is returned as it stands.
std::string resolve_against(std::string_view catalogue_url, std::string_view address);

// Image addresses a catalogue may name: http, https, or a file:/// inside the assets folder.
bool image_address_allowed(std::string_view address, const std::filesystem::path& assets);

// The catalogue address a scene setting names: a URL as it stands, or a path relative to the
// assets folder as a file:/// address.
std::string catalogue_address(std::string_view setting, const std::filesystem::path& assets);

}  // namespace sky::ads
