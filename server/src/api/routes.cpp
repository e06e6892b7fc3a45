/*
 * Builds the table that ties the service's methods and paths to handler functions. bind wraps a
 * plain function in a RouteHandler that moves the work off the calling thread: the request is
 * copied into a task for the database pool, and the handler answers from there through its copy of
 * respond. The routes hold the service by reference, so it must outlive the router.
 */
#include "api/routes.hpp"

#include "api/account_deletion.hpp"
#include "api/account_export.hpp"
#include "api/account_handlers.hpp"
#include "api/board_handlers.hpp"
#include "api/current_user.hpp"
#include "api/failure_answers.hpp"
#include "api/following_handlers.hpp"
#include "api/password_handlers.hpp"
#include "api/password_reset_handlers.hpp"
#include "api/progress_handlers.hpp"
#include "api/ranking_handlers.hpp"
#include "api/responses.hpp"
#include "api/run_handlers.hpp"
#include "api/session_handlers.hpp"
#include "api/watch_handlers.hpp"
#include "runs/checkpoints.hpp"

namespace hexbuster::api {
namespace {

using Handler = void (*)(Service&, const http::Request&, const PathParameters&, http::Respond);

// Every handler runs on the database pool: it may wait for the database, and a network thread
// never does. A full pool answers "busy" at once.
RouteHandler bind(Service& service, Handler handler) {
    return [&service, handler](const http::Request& request, const PathParameters& path,
                               http::Respond respond) {
        // The task may run after this call has returned, so request, path and respond are captured
        // by value; references to them would dangle.
        auto work = [&service, handler, request, path, respond] {
            // The task runs outside Router::dispatch, whose own handling of exceptions cannot
            // reach it, so the handler is wrapped again here.
            answer_failures(respond, [&] { handler(service, request, path, respond); });
        };
        // The task took a copy of respond, not the original, so this one can still answer when the
        // pool refuses the work.
        if (!service.database_pool.submit(std::move(work))) respond(busy_response());
    };
}

}  // namespace

Router make_router(Service& service) {
    Router router;
    // The path "signin" leads to sign_up; an existing user comes in through "login" below.
    router.add("POST", "/user/signin", bind(service, sign_up));
    router.add("POST", "/user/login", bind(service, log_in));
    router.add("POST", "/user/logout", bind(service, log_out));
    router.add("GET", "/user/session", bind(service, current_user));
    router.add("POST", "/user/password", bind(service, change_password));
    router.add("POST", "/user/password-reset", bind(service, request_password_reset));
    router.add("POST", "/user/password-reset/confirm", bind(service, confirm_password_reset));
    router.add("POST", "/user/delete", bind(service, delete_account));
    router.add("GET", "/user/export", bind(service, export_account));
    router.add("GET", "/user/sessions", bind(service, list_sessions));
    router.add("DELETE", "/user/sessions", bind(service, end_other_sessions));
    router.add("DELETE", "/user/sessions/{id}", bind(service, end_session));
    router.add("GET", "/users", bind(service, list_users));
    router.add("GET", "/users/{username}/achievements", bind(service, list_achievements));
    // Posts that carry a recording get a limit derived from the replayer's recording size, worked
    // out once while the router is made. Routes added without a fourth argument keep
    // http::body_limit.
    const auto run_posts = run_post_body_limit(service);
    // Handlers read placeholders by position: here path[0] is the username and path[1] the id, so
    // changing their order in a pattern means changing the handler too.
    router.add("POST", "/users/{username}/achievements/{id}", bind(service, record_achievement),
               run_posts);
    router.add("POST", "/users/{username}/score/{score}", bind(service, record_score), run_posts);
    router.add("POST", "/users/{username}/runs", bind(service, take_run_ticket));
    router.add("POST", "/users/{username}/runs/{run}/checkpoints", bind(service, record_checkpoint),
               runs::checkpoint_body_limit);
    router.add("GET", "/users/{username}/runs/best", bind(service, best_run));
    router.add("GET", "/users/{username}/rank", bind(service, user_rank));
    router.add("GET", "/users/{username}/profile", bind(service, user_profile));
    router.add("GET", "/achievements/stats", bind(service, achievement_stats));
    router.add("GET", "/runs/{id}", bind(service, watch_run));
    router.add("GET", "/boards/all", bind(service, all_time_board));
    router.add("GET", "/boards/week", bind(service, this_week_board));
    router.add("GET", "/boards/week/{week}", bind(service, week_board));
    router.add("GET", "/boards/following", bind(service, following_board));
    router.add("GET", "/users/{username}/following", bind(service, list_following));
    router.add("PUT", "/users/{username}/following/{other}", bind(service, follow_player));
    router.add("DELETE", "/users/{username}/following/{other}", bind(service, unfollow_player));
    return router;
}

}  // namespace hexbuster::api
