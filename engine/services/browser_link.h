#pragma once
// Links in the browser build: a store link (market://) has no handler in a browser, so it becomes
// the web address of the same store page; links open in a new tab, so the game keeps running.
#include <string>
#include <string_view>

namespace sky {

// "market://details?id=APP" (and the other market:// pages) as the store's web address;
// any other address unchanged.
std::string store_web_address(std::string_view url);

// Browser only: opens the address in a new tab, without giving that page a hold on the game's.
bool open_in_new_tab(std::string_view url);

}  // namespace sky
