#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

#include "common/outcome.hpp"
#include "outbox/post_outbox.hpp"
#include "shell/shell.hpp"
#include "sound/host_sounds.hpp"
#include "user/user_state.hpp"

namespace hexbuster::commands {

// Where the pages' timing lines go (a benchmark's reading); empty: they are dropped.
using TimingSink = std::function<void(std::string_view line)>;

// The page commands: the eleven of the app, `outbox` (what waits for delivery, what was delivered
// late) and `page_timing` (a line of timings for a benchmark, see bridge/README.md). Runs on the UI
// thread, one command at a time; each answers once, with a JSON result or an error string for the
// page. A broken invariant (no window "main", the music's folder unknown) throws FatalError instead
// of answering.
class CommandDispatcher {
  public:
    CommandDispatcher(shell::Shell& shell, user::UserState& user_state, sound::HostSounds& sounds,
                      outbox::PostOutbox& outbox, TimingSink page_timings = {});

    // `arguments_json` is the argument object as JSON text; commands without arguments ignore it.
    Outcome<nlohmann::json> dispatch(std::string_view command, std::string_view arguments_json);

  private:
    void start_music();

    shell::Shell& shell_;
    user::UserState& user_state_;
    sound::HostSounds& sounds_;
    outbox::PostOutbox& outbox_;
    TimingSink page_timings_;
};

}  // namespace hexbuster::commands
