// The label a session gets from its User-Agent: the program and the system, never the rest.

#include "accounts/client_label.hpp"

#include <gtest/gtest.h>

namespace hexbuster::testing {
namespace {

// Runs a table of User-Agent strings through accounts::client_label and compares each whole label,
// so a version number or build detail that slipped into the result would fail its case.
TEST(ClientLabel, NamesTheProgramAndTheSystemOnly) {
    // Several strings carry more than one browser's token: the Edge one also names Chrome and
    // Safari, and the iPhone one contains Mac OS X, so the more specific token has to win.
    const std::pair<const char*, const char*> cases[] = {
        {"Mozilla/5.0 (X11; Linux x86_64; rv:115.0) Gecko/20100101 Firefox/115.0",
         "Firefox on Linux"},
        {"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/120.0.0.0 Safari/537.36 Edg/120.0.0.0",
         "Edge on Windows"},
        {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
         "HeadlessChrome/120.0.0.0 Safari/537.36",
         "Chromium on Linux"},
        {"Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, "
         "like Gecko) Version/17.0 Mobile/15E148 Safari/604.1",
         "Safari on iOS"},
        {"hexBuster/1 (Linux)", "hexBuster desktop on Linux"},
        {"", "Unnamed client"},
        {"SomeBot/2.0 (private build 1234)", "Unnamed client"},
    };
    for (const auto& [user_agent, label] : cases)
        EXPECT_EQ(accounts::client_label(user_agent), label) << user_agent;
}

}  // namespace
}  // namespace hexbuster::testing
