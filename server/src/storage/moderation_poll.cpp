/*
 * Polls the store for moderation records on a thread of its own and reports the player of each to
 * the listener. The first successful read only sets the starting point; later rounds ask for what
 * came after it.
 */
#include "storage/moderation_poll.hpp"

#include <exception>
#include <string>

#include "http/request_log.hpp"

namespace hexbuster::storage {

ModerationPoll::ModerationPoll(Store& store, ChangeListener listener)
    : store_(store), listener_(std::move(listener)), thread_([this] { run(); }) {}

ModerationPoll::~ModerationPoll() {
    stopping_ = true;
    thread_.join();
}

void ModerationPoll::run() {
    // What was recorded before this server started is in what it loaded.
    std::int64_t seen = -1;
    bool failing = false;
    while (!stopping_) {
        try {
            if (seen < 0) {
                seen = store_.last_moderation();
            } else {
                for (const auto& [number, username] : store_.moderated_since(seen)) {
                    listener_.player_moderated(username);
                    // Moved on only after the listener returns, so if it throws, the next round
                    // asks from the same point again.
                    seen = number;
                }
            }
            failing = false;
        } catch (const std::exception& error) {
            // Only the first failure of a streak is logged; a round that succeeds clears the flag.
            if (!failing) http::log_event(std::string("moderation feed: ") + error.what());
            failing = true;
        }
        std::this_thread::sleep_for(interval);
    }
}

}  // namespace hexbuster::storage
