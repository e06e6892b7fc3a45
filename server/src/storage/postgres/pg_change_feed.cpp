/*
 * Listens for PostgreSQL notifications on a thread of its own and turns them into ChangeListener
 * calls, made on that thread. The outer loop of run connects and reports changes_missed, then an
 * inner loop waits for input and dispatches notices by channel. When the connection fails, the
 * inner loop ends and the outer one connects again. Destruction sets stopping_, which the loops
 * check between waits, and then joins the thread.
 */
#include "storage/postgres/pg_change_feed.hpp"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <memory>
#include <string_view>

#include "http/request_log.hpp"

namespace hexbuster::storage {
namespace {

// How often the thread looks up from waiting to see whether it should stop.
constexpr int poll_milliseconds = 200;
constexpr auto longest_pause = std::chrono::seconds(4);

// libpq wants PQfinish even for a connection that failed to open, so the early returns in listen
// rely on this deleter.
struct Finish {
    void operator()(PGconn* connection) const { PQfinish(connection); }
};
using Connection = std::unique_ptr<PGconn, Finish>;

Connection listen(const std::string& url) {
    Connection connection(PQconnectdb(url.c_str()));
    if (!connection || PQstatus(connection.get()) != CONNECTION_OK) return nullptr;
    // PQexec returns the last command's result, and a failing command ends the string, so one
    // status check covers all five LISTENs.
    PGresult* result =
        PQexec(connection.get(),
               "LISTEN hexbuster_board; LISTEN hexbuster_sessions; LISTEN hexbuster_accounts; "
               "LISTEN hexbuster_moderation; LISTEN hexbuster_week");
    const bool listening = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    return listening ? std::move(connection) : nullptr;
}

// The leading decimal number of `text`, which is then what follows its space.
template <typename Number>
Number take_number(std::string_view& text) {
    // Without a space the number runs to the end and `text` becomes empty; without a leading
    // number the value stays 0.
    const auto space = text.find(' ');
    Number value{};
    std::from_chars(text.data(), text.data() + std::min(space, text.size()), value);
    text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
    return value;
}

}  // namespace

// "<week start> <score> <name>" (the name may itself hold spaces).
void PgChangeFeed::week_notice(std::string_view payload) {
    // Each call consumes its field, so the order matters: "1700 50 Ann Lee" yields 1700, then 50,
    // and leaves "Ann Lee". A payload with no name left is dropped.
    const auto week = take_number<std::int64_t>(payload);
    const auto score = take_number<std::uint32_t>(payload);
    if (!payload.empty()) listener_.week_score_changed(week, score, payload);
}

// thread_ is the last member declared, so run starts only once the URL, listener and stop flag
// exist.
PgChangeFeed::PgChangeFeed(std::string url, ChangeListener listener)
    : url_(std::move(url)), listener_(std::move(listener)), thread_([this] { run(); }) {}

PgChangeFeed::~PgChangeFeed() {
    stopping_ = true;
    thread_.join();
}

void PgChangeFeed::run() {
    auto pause = std::chrono::milliseconds(250);
    bool was_connected = true;  // the store connected at start: nothing missed before
    while (!stopping_) {
        auto connection = listen(url_);
        if (!connection) {
            // Logged once per outage, not at each attempt.
            if (was_connected) http::log_event("change feed: cannot reach the database; retrying");
            was_connected = false;
            // Sleep in small steps so a stop is not held up.
            for (auto slept = std::chrono::milliseconds(0); slept < pause && !stopping_;
                 slept += std::chrono::milliseconds(poll_milliseconds))
                poll(nullptr, 0, poll_milliseconds);
            // The pause grows through 250, 500, 1000 and 2000 ms to 4000 and stays there until a
            // connection succeeds.
            pause = std::min<std::chrono::milliseconds>(pause * 2, longest_pause);
            continue;
        }
        // LISTEN is already in force here, so a change made during the changes_missed call below
        // still arrives as a notice.
        if (!was_connected) http::log_event("change feed: listening again");
        // Whatever happened while not listening is unknown.
        listener_.changes_missed();
        was_connected = true;
        pause = std::chrono::milliseconds(250);
        while (!stopping_) {
            pollfd watched{PQsocket(connection.get()), POLLIN, 0};
            // A timeout returns 0 and falls through to a harmless read; a negative result, as when
            // a signal interrupts, goes back to check stopping_.
            if (poll(&watched, 1, poll_milliseconds) < 0) continue;
            if (!PQconsumeInput(connection.get()) || PQstatus(connection.get()) != CONNECTION_OK)
                break;
            while (PGnotify* raw = PQnotifies(connection.get())) {
                // The channel and payload views point into this notice, which is freed after the
                // dispatch, so a listener must copy any text it keeps.
                const std::unique_ptr<PGnotify, void (*)(void*)> notice(raw, &PQfreemem);
                const std::string_view channel = notice->relname;
                const std::string_view payload = notice->extra;
                if (channel == "hexbuster_sessions") {
                    listener_.session_closed(payload);
                } else if (channel == "hexbuster_accounts") {
                    listener_.account_deleted(payload);
                } else if (channel == "hexbuster_moderation") {
                    listener_.player_moderated(payload);
                } else if (channel == "hexbuster_week") {
                    week_notice(payload);
                } else {
                    // "<score>" or "<score> <name>" (the name may itself hold spaces).
                    const auto space = payload.find(' ');
                    // With no space, substr takes the whole payload: "0" gives score 0 and an
                    // empty name, while "1200 Ann Lee" gives 1200 and "Ann Lee".
                    const auto number = payload.substr(0, space);
                    std::uint32_t score = 0;
                    std::from_chars(number.data(), number.data() + number.size(), score);
                    listener_.top_score_changed(score, space == std::string_view::npos
                                                           ? std::string_view()
                                                           : payload.substr(space + 1));
                }
            }
        }
    }
}

}  // namespace hexbuster::storage
