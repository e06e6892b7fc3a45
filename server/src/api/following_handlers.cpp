/*
 * Answers the calls by which a signed-in player follows, unfollows and lists other players.
 * Following and unfollowing go through with_follow_pair, which has follow_pair turn the two names
 * in the path into a session owner and a stored account, then hands both to a small action that
 * calls the store and returns the answer. Listing needs no second account, so it checks the
 * session itself. The answers are given on the calling thread, before the handler returns.
 */
#include "api/following_handlers.hpp"

#include <nlohmann/json.hpp>
#include <variant>

#include "accounts/account_rules.hpp"
#include "api/responses.hpp"
#include "api/session_guard.hpp"

namespace hexbuster::api {
namespace {

// The session's player and the account named second in the path, or the refusal.
struct FollowPair {
    storage::SessionOwner owner;
    storage::Account other;
};

// The session is checked before the second name is looked up, so a caller without the right
// session gets that refusal and does not learn whether the other name exists. A name that cannot
// be a username and one without an account end in the same 404.
std::variant<FollowPair, http::Response> follow_pair(Service& service, const http::Request& request,
                                                     const PathParameters& path) {
    auto authorized = authorize(service, request, path[0]);
    if (auto* refusal = std::get_if<http::Response>(&authorized)) return std::move(*refusal);
    const auto name = accounts::username_for_lookup(path[1]);
    auto other = name ? service.store.find_account(*name) : std::nullopt;
    if (!other) return error_response(http::Status::not_found, "no such user");
    return FollowPair{std::get<storage::SessionOwner>(std::move(authorized)), std::move(*other)};
}

// Answers the refusal, or what `act` answers for the pair.
template <typename Act>
void with_follow_pair(Service& service, const http::Request& request, const PathParameters& path,
                      const http::Respond& respond, Act act) {
    auto pair = follow_pair(service, request, path);
    if (auto* refusal = std::get_if<http::Response>(&pair)) {
        respond(std::move(*refusal));
        return;
    }
    const auto& [owner, other] = std::get<FollowPair>(pair);
    respond(act(owner, other));
}

}  // namespace

void follow_player(Service& service, const http::Request& request, const PathParameters& path,
                   http::Respond respond) {
    with_follow_pair(service, request, path, respond,
                     [&service](const storage::SessionOwner& owner, const storage::Account& other) {
                         // Compared by id, so one's own name is caught however the path spells it.
                         if (other.id == owner.id)
                             return error_response(http::Status::bad_request,
                                                   "you cannot follow yourself");
                         // The limit goes into the store call, so the store decides whether there
                         // is room. With 500 followed, a further player gives too_many and the
                         // 409; any other outcome is a 204.
                         if (service.store.follow(owner.id, other.id, most_followed) ==
                             storage::FollowOutcome::too_many) {
                             return error_response(http::Status::conflict,
                                                   "you follow " + std::to_string(most_followed) +
                                                       " players already: unfollow one first");
                         }
                         return no_content_response();
                     });
}

void unfollow_player(Service& service, const http::Request& request, const PathParameters& path,
                     http::Respond respond) {
    with_follow_pair(service, request, path, respond,
                     [&service](const storage::SessionOwner& owner, const storage::Account& other) {
                         // No outcome is looked at, so unfollowing someone who was not followed
                         // gives the same 204.
                         service.store.unfollow(owner.id, other.id);
                         return no_content_response();
                     });
}

void list_following(Service& service, const http::Request& request, const PathParameters& path,
                    http::Respond respond) {
    auto authorized = authorize(service, request, path[0]);
    if (auto* refusal = std::get_if<http::Response>(&authorized)) {
        respond(std::move(*refusal));
        return;
    }
    auto list = nlohmann::json::array();
    for (const auto& name : service.store.following(std::get<storage::SessionOwner>(authorized).id))
        list.push_back({{"username", name}});
    respond(json_response(http::Status::ok, list));
}

}  // namespace hexbuster::api
