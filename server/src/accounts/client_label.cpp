/*
 * Turns a User-Agent header into a short label by searching it for fixed substrings, once in a
 * table of programs and once in a table of systems. The two searches are independent, and
 * client_label joins what they found, so no text of the header itself reaches the result.
 */
#include "accounts/client_label.hpp"

#include <array>
#include <span>
#include <utility>

namespace hexbuster::accounts {
namespace {

using Mark = std::pair<std::string_view, std::string_view>;  // found in the header, label

// First match wins: Edge and Opera name Chrome too, Chrome names Safari.
constexpr std::array programs{
    Mark{"hexBuster", "hexBuster desktop"},
    Mark{"Firefox/", "Firefox"},
    Mark{"Edg/", "Edge"},
    Mark{"OPR/", "Opera"},
    Mark{"Chromium/", "Chromium"},
    Mark{"HeadlessChrome/", "Chromium"},
    Mark{"Chrome/", "Chrome"},
    Mark{"Safari/", "Safari"},
    Mark{"curl/", "curl"},
};

// Order matters here as well: Android headers also contain "Linux", and iPhone and iPad ones "like
// Mac OS X", so the narrower names stand first.
constexpr std::array systems{
    Mark{"Android", "Android"}, Mark{"iPhone", "iOS"},     Mark{"iPad", "iPadOS"},
    Mark{"Windows", "Windows"}, Mark{"Mac OS X", "macOS"}, Mark{"CrOS", "ChromeOS"},
    Mark{"Linux", "Linux"},
};

std::string_view first_match(std::string_view user_agent, std::span<const Mark> marks) {
    for (const auto& [mark, label] : marks)
        if (user_agent.find(mark) != std::string_view::npos) return label;
    return {};
}

}  // namespace

std::string client_label(std::string_view user_agent) {
    const auto program = first_match(user_agent, programs);
    const auto system = first_match(user_agent, systems);
    // Either half may be missing: a header with only "Windows" in it gives "Client on Windows",
    // one with only "curl/" gives "curl".
    if (program.empty())
        return system.empty() ? "Unnamed client" : "Client on " + std::string(system);
    if (system.empty()) return std::string(program);
    return std::string(program) + " on " + std::string(system);
}

}  // namespace hexbuster::accounts
