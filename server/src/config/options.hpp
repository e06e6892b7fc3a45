#pragma once
// The server's settings: command line first, HEXBUSTER_* environment variables as fallback.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace hexbuster::config {

struct Options {
    std::string listen_host = "127.0.0.1";
    std::uint16_t listen_port = 8787;
    std::string database_url;  // empty: the default SQLite file (see database_location.hpp)
    std::string tls_cert;      // both set: HTTPS
    std::string tls_key;
    std::size_t leaderboard_size = 100;
    // A cached session is checked against the database again after this long.
    std::chrono::seconds session_recheck{30};
    // Health, readiness and metrics; off unless set.
    std::optional<std::string> admin_host;
    std::uint16_t admin_port = 0;
    // Validate the settings and the database, then exit.
    bool check_config = false;
    // Set: also serve the browser edition's pages at "/"; empty means the installed folder.
    std::optional<std::string> web_folder;
    // Password reset by mail: all three set, or none (reset by mail not offered).
    std::string smtp_url;    // smtp://HOST[:PORT] or smtps://…, credentials in it if any
    std::string mail_from;   // the sender's address
    std::string public_url;  // where players reach the service, for the link (no trailing /)

    bool tls() const { return !tls_cert.empty(); }
    bool mail() const { return !smtp_url.empty(); }
};

struct HelpRequested {};

using Environment = std::function<std::optional<std::string>(const char* name)>;

// The options, a request for help, or what is wrong with the arguments.
std::variant<Options, HelpRequested, std::string> parse_options(
    const std::vector<std::string>& arguments, const Environment& environment);

std::string usage();

}  // namespace hexbuster::config
