#include "config/options.hpp"

#include <array>
#include <charconv>

namespace hexbuster::config {
namespace {

struct Setting {
    const char* flag;
    const char* variable;
    std::optional<std::string> (*apply)(Options&, const std::string&);
};

std::optional<std::string> apply_listen(Options& options, const std::string& value) {
    const auto colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return "--listen expects HOST:PORT, e.g. 127.0.0.1:8787";
    std::string host = value.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const auto port_text = value.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] =
        std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
    if (error != std::errc() || end != port_text.data() + port_text.size() || port > 65535) {
        return "--listen: port must be 0 to 65535";
    }
    options.listen_host = std::move(host);
    options.listen_port = static_cast<std::uint16_t>(port);
    return std::nullopt;
}

template <std::string Options::*field>
std::optional<std::string> assign(Options& options, const std::string& value) {
    options.*field = value;
    return std::nullopt;
}

std::optional<std::string> apply_leaderboard_size(Options& options, const std::string& value) {
    std::size_t size = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
    if (error != std::errc() || end != value.data() + value.size() || size < 1 || size > 100000) {
        return "--leaderboard-size must be 1 to 100000";
    }
    options.leaderboard_size = size;
    return std::nullopt;
}

constexpr std::array<Setting, 5> settings{{
    {"--listen", "HEXBUSTER_LISTEN", apply_listen},
    {"--database", "HEXBUSTER_DATABASE", assign<&Options::database_url>},
    {"--tls-cert", "HEXBUSTER_TLS_CERT", assign<&Options::tls_cert>},
    {"--tls-key", "HEXBUSTER_TLS_KEY", assign<&Options::tls_key>},
    {"--leaderboard-size", "HEXBUSTER_LEADERBOARD_SIZE", apply_leaderboard_size},
}};

}  // namespace

std::variant<Options, HelpRequested, std::string> parse_options(
    const std::vector<std::string>& arguments, const Environment& environment) {
    Options options;
    for (const auto& setting : settings) {
        if (const auto value = environment(setting.variable)) {
            if (auto problem = setting.apply(options, *value))
                return std::string(setting.variable) + ": " + *problem;
        }
    }
    if (const auto folder = environment("HEXBUSTER_WEB")) options.web_folder = *folder;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const auto& argument = arguments[i];
        if (argument == "--help" || argument == "-h") return HelpRequested{};
        const auto equals = argument.find('=');
        const auto flag = argument.substr(0, equals);
        if (flag == "--web") {  // its folder is optional
            if (equals != std::string::npos) {
                options.web_folder = argument.substr(equals + 1);
            } else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--")) {
                options.web_folder = arguments[++i];
            } else {
                options.web_folder = "";
            }
            continue;
        }
        const Setting* match = nullptr;
        for (const auto& setting : settings) {
            if (flag == setting.flag) match = &setting;
        }
        if (!match) return "unknown option " + flag + " (see --help)";
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            return flag + " needs a value";
        }
        if (auto problem = match->apply(options, value)) return *problem;
    }
    if (options.tls_cert.empty() != options.tls_key.empty())
        return "--tls-cert and --tls-key go together";
    return options;
}

std::string usage() {
    return "Usage: hexbuster-server [options]\n"
           "The hexBuster backend: accounts, best scores and achievements over HTTP(S) with "
           "JSON.\n\n"
           "  --listen HOST:PORT        address to listen on (default 127.0.0.1:8787; port 0 picks "
           "a free one)\n"
           "  --database URL            sqlite:PATH or postgresql://... (default: hexbuster.sqlite "
           "in\n"
           "                            $XDG_DATA_HOME/hexbuster or ~/.local/share/hexbuster)\n"
           "  --tls-cert FILE           certificate chain (PEM); with --tls-key serves HTTPS\n"
           "  --tls-key FILE            private key (PEM)\n"
           "  --leaderboard-size N      users listed by GET /users (default 100)\n"
           "  --web [FOLDER]            also serve the browser edition's pages at / (default "
           "FOLDER:\n"
           "                            share/hexbuster-server/web of the installation)\n"
           "  --help                    this text\n\n"
           "Each option may also come from the environment: HEXBUSTER_LISTEN, HEXBUSTER_DATABASE,\n"
           "HEXBUSTER_TLS_CERT, HEXBUSTER_TLS_KEY, HEXBUSTER_LEADERBOARD_SIZE, HEXBUSTER_WEB; the "
           "command line wins.\n";
}

}  // namespace hexbuster::config
