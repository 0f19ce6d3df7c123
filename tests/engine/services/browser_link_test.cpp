// Store links in the browser build: a market:// link has no handler in a browser, so it becomes
// the address of the same page on the store's web site; other links pass unchanged.
#include <gtest/gtest.h>

#include "engine/services/browser_link.h"

namespace sky {
namespace {

TEST(BrowserLink, StoreLinksBecomeTheStoresWebPages) {
    const struct {
        const char* link;
        const char* address;
    } cases[] = {
        {"market://details?id=com.brindle.skytaxi", "https://play.google.com/store/apps/details?id=com.brindle.skytaxi"},
        {"MARKET://details?id=com.a.b&hl=en", "https://play.google.com/store/apps/details?id=com.a.b&hl=en"},
        {"market://dev?id=123", "https://play.google.com/store/apps/dev?id=123"},
        {"market://search?q=helicopter", "https://play.google.com/store/search?q=helicopter&c=apps"},
        {"market://details", "https://play.google.com/store/apps/details"},
        {"market://something-else", "https://play.google.com/store/apps"},
        {"https://example.org/privacy", "https://example.org/privacy"},
        {"http://127.0.0.1:8000/a?b=c", "http://127.0.0.1:8000/a?b=c"},
        {"market:", "market:"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(store_web_address(c.link), c.address) << c.link;
}

}  // namespace
}  // namespace sky
