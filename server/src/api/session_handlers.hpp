#pragma once
// The player's own sessions: each login opens one; the player sees them all and ends any.

#include <nlohmann/json.hpp>

#include "api/router.hpp"
#include "api/service.hpp"

namespace hexbuster::api {

// {id, createdAt, lastSeen, client, current}: times ISO 8601 UTC, null when unknown.
nlohmann::json session_record(const storage::SessionSummary& session);

// GET /user/sessions: 200 [{id, createdAt, lastSeen, client, current}], the most recently used
// first (times ISO 8601 UTC, null when unknown); 401 without a session.
void list_sessions(Service& service, const http::Request& request, const PathParameters&,
                   http::Respond respond);

// DELETE /user/sessions/{id}: 204, that session ended on every instance (the asking one too,
// its cookie then cleared); 404 when the player has no session so named.
void end_session(Service& service, const http::Request& request, const PathParameters& path,
                 http::Respond respond);

// DELETE /user/sessions: 204, every session of the player but the asking one ended.
void end_other_sessions(Service& service, const http::Request& request, const PathParameters&,
                        http::Respond respond);

}  // namespace hexbuster::api
