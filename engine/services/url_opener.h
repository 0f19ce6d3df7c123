#pragma once
// Opens web and store links in the desktop's handler. The URL goes to the opener program as one
// argument of an argument vector; no shell ever sees it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

// Starts the opener without waiting for it. False (and one log line) when the URL is refused
// (scheme other than http, https or market; control characters) or the opener cannot start.
bool open_url(std::string_view url);

// The program started as argv[0], looked up on PATH unless it holds a slash. Default "xdg-open".
void set_opener_program(std::string program);

// Headless runs have no desktop to show a page on: while set, open_url only logs the link
// ("link not opened (headless): URL") and reports success, starting nothing.
void set_links_logged_only(bool logged_only);

// While set, open_url hands the argument vector to this instead of starting a process; its
// result is open_url's. An empty function restores real starting.
void set_url_opener_for_tests(std::function<bool(const std::vector<std::string>& argv)> opener);

}  // namespace sky
