#include "engine/services/browser_link.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace sky {

std::string store_web_address(std::string_view url) {
    constexpr std::string_view scheme = "market://";
    if (url.size() < scheme.size()) return std::string(url);
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i]) return std::string(url);
    }
    // market://details?id=X, market://search?q=Y, market://dev?id=Z: the store's own pages.
    std::string_view rest = url.substr(scheme.size());
    std::string_view page = rest.substr(0, rest.find('?'));
    std::string_view query = page.size() < rest.size() ? rest.substr(page.size()) : std::string_view{};
    if (page == "details") return "https://play.google.com/store/apps/details" + std::string(query);
    if (page == "dev") return "https://play.google.com/store/apps/dev" + std::string(query);
    if (page == "search") return "https://play.google.com/store/search" + std::string(query) + (query.empty() ? "?c=apps" : "&c=apps");
    return "https://play.google.com/store/apps";
}

#ifdef __EMSCRIPTEN__
bool open_in_new_tab(std::string_view url) {
    const std::string address(url);
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, address.c_str());
    return true;  // with noopener the browser hands back no window, even when the tab opened
}
#endif

}  // namespace sky
