/*
 * Builds the routes for the operator's probes and metrics. Liveness and metrics are answered on
 * the calling thread, while readiness goes through the database pool. The handlers keep references
 * to service and metrics, so both must outlive the router.
 */
#include "api/admin_routes.hpp"

#include <nlohmann/json.hpp>

#include "api/failure_answers.hpp"
#include "api/responses.hpp"

namespace hexbuster::api {

Router make_admin_router(Service& service, const Metrics& metrics) {
    Router router;
    router.add("GET", "/healthz",
               [](const http::Request&, const PathParameters&, http::Respond respond) {
                   respond(json_response(http::Status::ok, {{"status", "alive"}}));
               });
    router.add("GET", "/readyz",
               [&service](const http::Request&, const PathParameters&, http::Respond respond) {
                   // A ping that throws skips the ready answer, and answer_failures replies
                   // instead. A full queue is answered as busy, without waiting for a free place.
                   const bool queued = service.database_pool.submit([&service, respond] {
                       answer_failures(respond, [&] {
                           service.store.ping();
                           respond(json_response(http::Status::ok, {{"status", "ready"}}));
                       });
                   });
                   if (!queued) respond(busy_response());
               });
    router.add("GET", "/metrics",
               [&metrics](const http::Request&, const PathParameters&, http::Respond respond) {
                   http::Response response;
                   response.body = metrics.exposition();
                   // The version is that of the Prometheus text format, not of this server.
                   response.content_type = "text/plain; version=0.0.4; charset=utf-8";
                   respond(std::move(response));
               });
    return router;
}

}  // namespace hexbuster::api
