/*
 * Builds the Options from the environment and then from the command line, through one table that
 * pairs a flag and a variable with the function applying its value. Arguments are applied second
 * and so overwrite what the environment set. An apply function answers nothing when it accepts a
 * value, or the text of the problem, and the first problem ends the parse. Rules that span several
 * settings are checked at the end, once both sources are read.
 */
#include "config/options.hpp"

#include <array>
#include <charconv>

namespace hexbuster::config {
namespace {

struct Setting {
    const char* flag;
    const char* variable;
    // A plain function pointer, which lets the table be constexpr. An empty result means the value
    // was accepted and stored.
    std::optional<std::string> (*apply)(Options&, const std::string&);
};

// HOST:PORT (an IPv6 host in brackets) into `host` and `port`, or what is wrong with it.
std::optional<std::string> read_address(const char* flag, const std::string& value,
                                        std::string& host, std::uint16_t& port) {
    // The last colon divides host from port, so "[::1]:8787" splits into "[::1]" and "8787"
    // despite the colons inside the address. A colon in first place means an empty host and is
    // refused.
    const auto colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return std::string(flag) + " expects HOST:PORT, e.g. 127.0.0.1:8787";
    std::string host_part = value.substr(0, colon);
    // The brackets are dropped only when something stands between them, leaving "::1" in the
    // example.
    if (host_part.size() > 2 && host_part.front() == '[' && host_part.back() == ']')
        host_part = host_part.substr(1, host_part.size() - 2);
    const auto port_text = value.substr(colon + 1);
    unsigned number = 0;
    const auto [end, error] =
        std::from_chars(port_text.data(), port_text.data() + port_text.size(), number);
    // from_chars stops at the first character that is no digit, so the end has to be compared too:
    // "80x" parses as 80 but is refused. An empty port is an error of its own, and 70000 fits the
    // unsigned but not the range. Port 0 passes.
    if (error != std::errc() || end != port_text.data() + port_text.size() || number > 65535) {
        return std::string(flag) + ": port must be 0 to 65535";
    }
    // Both results are written only after every check, so a refused value leaves the caller's host
    // and port as they were.
    host = std::move(host_part);
    port = static_cast<std::uint16_t>(number);
    return std::nullopt;
}

std::optional<std::string> apply_listen(Options& options, const std::string& value) {
    return read_address("--listen", value, options.listen_host, options.listen_port);
}

std::optional<std::string> apply_admin_listen(Options& options, const std::string& value) {
    // The host is read into a local string and moved into the options once the address is
    // accepted. The port needs no such step, as read_address writes it only on success.
    std::string host;
    if (auto problem = read_address("--admin-listen", value, host, options.admin_port))
        return problem;
    options.admin_host = std::move(host);
    return std::nullopt;
}

// A whole number from `least` to `most`, or nothing.
std::optional<std::size_t> read_number(const std::string& value, std::size_t least,
                                       std::size_t most) {
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The whole text must be the number: "30s", " 5" and "" give nothing, as does a number too
    // large for size_t. Both bounds are allowed values.
    if (error != std::errc() || end != value.data() + value.size() || number < least ||
        number > most)
        return std::nullopt;
    return number;
}

std::optional<std::string> apply_session_recheck(Options& options, const std::string& value) {
    // 1 and 30 are accepted, 0 and 31 refused; the usage text repeats this range.
    const auto seconds = read_number(value, 1, 30);
    if (!seconds) return "--session-recheck must be 1 to 30 (seconds)";
    options.session_recheck = std::chrono::seconds(*seconds);
    return std::nullopt;
}

// Makes a setter for a text field that needs no check. The field is a template argument, so each
// instance is an ordinary function that fits Setting::apply.
template <std::string Options::*field>
std::optional<std::string> assign(Options& options, const std::string& value) {
    options.*field = value;
    return std::nullopt;
}

std::optional<std::string> apply_leaderboard_size(Options& options, const std::string& value) {
    const auto size = read_number(value, 1, 100000);
    if (!size) return "--leaderboard-size must be 1 to 100000";
    options.leaderboard_size = *size;
    return std::nullopt;
}

std::optional<std::string> apply_smtp_url(Options& options, const std::string& value) {
    // Only the scheme is checked here, in lower case; the rest is kept as given.
    if (!value.starts_with("smtp://") && !value.starts_with("smtps://"))
        return "--smtp-url must be smtp://HOST[:PORT] or smtps://HOST[:PORT]";
    options.smtp_url = value;
    return std::nullopt;
}

std::optional<std::string> apply_mail_from(Options& options, const std::string& value) {
    // Angle brackets and spaces rule out the "Name <address>" form, and line breaks are refused
    // because in a mail header they would begin a new line.
    if (value.find('@') == std::string::npos || value.find_first_of("<>\r\n ") != std::string::npos)
        return "--mail-from must be a plain address, e.g. noreply@example.org";
    options.mail_from = value;
    return std::nullopt;
}

std::optional<std::string> apply_public_url(Options& options, const std::string& value) {
    if (!value.starts_with("http://") && !value.starts_with("https://"))
        return "--public-url must begin with http:// or https://";
    // Trailing slashes are taken off, however many, so that a path beginning with a slash can be
    // appended without doubling it.
    options.public_url = value;
    while (options.public_url.ends_with('/')) options.public_url.pop_back();
    return std::nullopt;
}

// A new setting that takes a value needs an entry here, the array's size raised, and its lines in
// usage. --web, --check-config and --help are handled in parse_options, since they can stand
// without a value.
constexpr std::array<Setting, 10> settings{{
    {"--listen", "HEXBUSTER_LISTEN", apply_listen},
    {"--database", "HEXBUSTER_DATABASE", assign<&Options::database_url>},
    {"--tls-cert", "HEXBUSTER_TLS_CERT", assign<&Options::tls_cert>},
    {"--tls-key", "HEXBUSTER_TLS_KEY", assign<&Options::tls_key>},
    {"--leaderboard-size", "HEXBUSTER_LEADERBOARD_SIZE", apply_leaderboard_size},
    {"--session-recheck", "HEXBUSTER_SESSION_RECHECK", apply_session_recheck},
    {"--admin-listen", "HEXBUSTER_ADMIN_LISTEN", apply_admin_listen},
    {"--smtp-url", "HEXBUSTER_SMTP_URL", apply_smtp_url},
    {"--mail-from", "HEXBUSTER_MAIL_FROM", apply_mail_from},
    {"--public-url", "HEXBUSTER_PUBLIC_URL", apply_public_url},
}};

}  // namespace

std::variant<Options, HelpRequested, std::string> parse_options(
    const std::vector<std::string>& arguments, const Environment& environment) {
    Options options;
    // The environment goes first so that the arguments can overwrite it. A problem is reported
    // under the variable's name, for the apply functions' own messages speak of the flag.
    for (const auto& setting : settings) {
        if (const auto value = environment(setting.variable)) {
            if (auto problem = setting.apply(options, *value))
                return std::string(setting.variable) + ": " + *problem;
        }
    }
    if (const auto folder = environment("HEXBUSTER_WEB")) options.web_folder = *folder;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const auto& argument = arguments[i];
        // Help ends the parse at once: later arguments are not read and the closing checks are
        // skipped. A bad variable or an earlier bad argument has already been answered by then.
        if (argument == "--help" || argument == "-h") return HelpRequested{};
        if (argument == "--check-config") {
            options.check_config = true;
            continue;
        }
        // Only the first '=' divides, so a value may hold more of them. Without one, substr up to
        // npos yields the whole argument as the flag.
        const auto equals = argument.find('=');
        const auto flag = argument.substr(0, equals);
        if (flag == "--web") {  // its folder is optional
            if (equals != std::string::npos) {
                options.web_folder = argument.substr(equals + 1);
            } else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--")) {
                // The next argument is the folder unless it begins with "--", in which case it is
                // left to be read as an option of its own. Advancing i keeps a folder taken here
                // from being parsed again.
                options.web_folder = arguments[++i];
            } else {
                // The empty text records that the flag was given without a folder.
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
            // Here the next argument is taken as it stands, even one beginning with dashes, unlike
            // after --web.
            value = arguments[++i];
        } else {
            return flag + " needs a value";
        }
        // A flag given twice is applied twice, so the last one stands.
        if (auto problem = match->apply(options, value)) return *problem;
    }
    // Checked after both sources, so a certificate from the environment can be paired with a key
    // from the command line. Both or neither pass; one alone is refused.
    if (options.tls_cert.empty() != options.tls_key.empty())
        return "--tls-cert and --tls-key go together";
    if (options.mail() && (options.mail_from.empty() || options.public_url.empty()))
        return "--smtp-url needs --mail-from and --public-url (the reset link's address)";
    return options;
}

std::string usage() {
    // Written by hand, not drawn from the table: a change of a flag, a variable or a range has to
    // be repeated here.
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
           "  --session-recheck S       seconds a cached session is trusted before the database "
           "is\n"
           "                            asked again (1 to 30, default 30)\n"
           "  --admin-listen HOST:PORT  serve /healthz, /readyz and /metrics there (default: "
           "off)\n"
           "  --smtp-url URL            send password-reset mail through smtp[s]://HOST[:PORT]\n"
           "                            (default: off; players are told to ask the operator)\n"
           "  --mail-from ADDRESS       the reset mail's sender\n"
           "  --public-url URL          where players reach this service, for the reset link\n"
           "  --check-config            check the settings and the database, then exit\n"
           "  --web [FOLDER]            also serve the browser edition's pages at / (default "
           "FOLDER:\n"
           "                            share/hexbuster-server/web of the installation)\n"
           "  --help                    this text\n\n"
           "Each option may also come from the environment: HEXBUSTER_LISTEN, HEXBUSTER_DATABASE,\n"
           "HEXBUSTER_TLS_CERT, HEXBUSTER_TLS_KEY, HEXBUSTER_LEADERBOARD_SIZE,\n"
           "HEXBUSTER_SESSION_RECHECK, HEXBUSTER_ADMIN_LISTEN, HEXBUSTER_WEB, HEXBUSTER_SMTP_URL,\n"
           "HEXBUSTER_MAIL_FROM, HEXBUSTER_PUBLIC_URL; the command line wins.\n\n"
           "  hexbuster-server admin account reset-link USER [--database URL] [--public-url URL]\n"
           "                            print a one-time password-reset link for USER (valid 30 "
           "min)\n";
}

}  // namespace hexbuster::config
