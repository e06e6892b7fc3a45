/*
 * Maps a command name from a page onto the main window, the sounds, the stored user and the
 * outbox. dispatch() is a chain of name checks in which each match returns, so an unknown name
 * falls through to the failure at the end. Commands with nothing to report answer JSON null.
 * set_user replaces the user state that get_user and outbox read later, and tells the outbox who
 * signed in.
 */
#include "commands/command_dispatcher.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "commands/window_states.hpp"
#include "common/fatal_error.hpp"
#include "shell/main_window.hpp"
#include "user/user_decoder.hpp"

namespace hexbuster::commands {

namespace {

// A timing line is one short line of printable ASCII: nothing a page sends can forge another line
// of the output or a terminal escape.
constexpr std::size_t kMaxTimingLine = 200;

// Gives the line only if it passes every check. Malformed JSON parses to a discarded value, which
// fails is_object() before any key is looked up.
std::optional<std::string> timing_line(std::string_view arguments_json) {
    const auto arguments = nlohmann::json::parse(arguments_json, nullptr, false);
    if (!arguments.is_object() || !arguments.contains("line") || !arguments["line"].is_string()) {
        return std::nullopt;
    }
    std::string line = arguments["line"].get<std::string>();
    // Bytes of non-ASCII text fail whether char is signed or not: 0xC3 reads as -61, below 0x20,
    // or as 195, above 0x7E. Tabs and line breaks fail the lower bound.
    const bool printable =
        std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
    // The empty check is needed on its own, because all_of is true for an empty range. A line of
    // 200 characters passes, one of 201 does not.
    if (line.empty() || line.size() > kMaxTimingLine || !printable) return std::nullopt;
    return line;
}

}  // namespace

CommandDispatcher::CommandDispatcher(shell::Shell& shell, user::UserState& user_state,
                                     sound::HostSounds& sounds, outbox::PostOutbox& outbox,
                                     TimingSink page_timings)
    : shell_(shell),
      user_state_(user_state),
      sounds_(sounds),
      outbox_(outbox),
      page_timings_(std::move(page_timings)) {}

// Turns any standard exception from the sounds into a FatalError, because the bridge answers other
// exceptions with a rejection and stops the process only for that type.
void CommandDispatcher::start_music() {
    try {
        sounds_.start_music();
    } catch (const std::exception& error) {
        throw FatalError(error.what());
    }
}

Outcome<nlohmann::json> CommandDispatcher::dispatch(std::string_view command,
                                                    std::string_view arguments_json) {
    const nlohmann::json null_result = nullptr;

    if (command == "not_connected") {
        sounds_.play_laugh();
        return null_result;
    }
    if (command == "login") {
        shell::main_window(shell_).set_client_size(kLoginSize);
        return null_result;
    }
    if (command == "signin") {
        shell::main_window(shell_).set_client_size(kSigninSize);
        return null_result;
    }
    if (command == "home") {
        // The music comes first: its failure must stop the host before the window changes.
        shell::Window& window = shell::main_window(shell_);
        // The window is looked up before this call, so a missing main window is found before any
        // music starts.
        start_music();
        window.set_client_size(kHomeSize);
        window.set_frame(false);
        return null_result;
    }
    if (command == "play") {
        // Sized while the frame is still off, so the frame is added around the game's client area.
        shell::Window& window = shell::main_window(shell_);
        window.set_client_size(kPlaySize);
        window.set_frame(true);
        return null_result;
    }
    if (command == "show_window") {
        shell::Window& window = shell::main_window(shell_);
        window.show();
        // Focus is asked for only when the window is really on screen and not yet in front; one
        // that is still minimized after show() is left as it is.
        if (window.is_visible() && !window.is_minimized() && !window.is_foreground()) {
            window.focus();
        }
        return null_result;
    }
    if (command == "hide_window") {
        shell::main_window(shell_).hide();
        return null_result;
    }
    if (command == "minimize_window") {
        shell::main_window(shell_).minimize();
        return null_result;
    }
    if (command == "close_window") {
        shell::main_window(shell_).request_close();
        return null_result;
    }
    if (command == "set_user") {
        // Decoded in full before anything changes, so a bad argument leaves both the stored user
        // and the outbox as they were.
        auto user = user::decode_user_argument(arguments_json);
        if (!user) {
            return Failure{"invalid args `user` for command `set_user`: " + user.error()};
        }
        // Pages store the user right after a login: from now on that user's session is live.
        const std::string username = user.value().username;
        // The name was copied out first because this move may leave the decoded user empty, and
        // the outbox still needs it.
        user_state_.replace(std::move(user).value());
        outbox_.signed_in(username);
        return null_result;
    }
    if (command == "get_user") return user::to_json(user_state_.copy());
    if (command == "outbox") return outbox_.take_report(user_state_.copy().username);
    if (command == "page_timing") {
        const auto line = timing_line(arguments_json);
        if (!line) {
            return Failure{"invalid args `line` for command `page_timing`: one line of at most " +
                           std::to_string(kMaxTimingLine) + " printable ASCII characters"};
        }
        // Calling an empty std::function would throw. Without a sink the line is still checked,
        // then dropped, and the page gets the same null answer.
        if (page_timings_) page_timings_(*line);
        return null_result;
    }

    return Failure{"command " + std::string(command) + " not found"};
}

}  // namespace hexbuster::commands
