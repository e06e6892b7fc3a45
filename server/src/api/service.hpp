#pragma once
#include "accounts/attempt_throttle.hpp"
#include "accounts/leaderboard.hpp"
#include "accounts/password_hasher.hpp"
#include "accounts/session_cache.hpp"
#include "concurrency/worker_pool.hpp"
#include "mail/smtp_mailer.hpp"
#include "ranking/achievement_stats.hpp"
#include "ranking/past_weeks.hpp"
#include "ranking/rank_index.hpp"
#include "ranking/week_board.hpp"
#include "runs/replayer.hpp"
#include "storage/store.hpp"

namespace hexbuster::api {

// What the handlers work with; owned by main, alive while the listener runs.
struct Service {
    storage::Store& store;
    accounts::Leaderboard& leaderboard;
    accounts::SessionCache& sessions;
    const accounts::PasswordHasher& hasher;
    concurrency::WorkerPool& database_pool;  // every handler runs here, never on a network thread
    concurrency::WorkerPool& hashing_pool;   // password work only
    accounts::AttemptThrottle& logins_per_name;
    accounts::AttemptThrottle& logins_per_address;
    accounts::AttemptThrottle& sign_ups_per_address;
    bool secure_cookies;       // served over TLS
    runs::Replayer& replayer;  // replays of runs, on a bounded pool of their own
    ranking::RankIndex& ranks;
    ranking::AchievementStats& achievement_stats;
    // Password reset by mail: the mailer is null when the server has no mail settings.
    const mail::SmtpMailer* mailer;
    const std::string& public_url;
    concurrency::WorkerPool& mail_pool;  // mail goes out here, after the request is answered
    accounts::AttemptThrottle& reset_mails_per_name;
    accounts::AttemptThrottle& reset_requests_per_address;
    // The boards beside the all-time one, and how many rows each shows.
    ranking::WeekBoard& week_board;
    ranking::PastWeeks& past_weeks;
    std::size_t board_rows;
};

}  // namespace hexbuster::api
