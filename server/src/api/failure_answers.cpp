/*
 * Turns exceptions from a handler's work into HTTP answers, with the specific types caught ahead
 * of std::exception.
 */
#include "api/failure_answers.hpp"

#include <exception>
#include <string>

#include "api/responses.hpp"
#include "http/request_log.hpp"
#include "storage/store.hpp"

namespace hexbuster::api {

// The work should respond as its last step: if it throws after responding, respond is called a
// second time.
void answer_failures(const http::Respond& respond, const std::function<void()>& work) {
    try {
        work();
    } catch (const storage::StoreUnavailable& error) {
        http::log_event(std::string("database unavailable: ") + error.what());
        auto response = error_response(http::Status::service_unavailable,
                                       "the server cannot reach its database, try again shortly");
        response.retry_after = std::chrono::seconds(5);
        respond(std::move(response));
    } catch (const storage::RefusedText& error) {
        // The refused text came from the client, so the client is told the reason and nothing is
        // logged.
        respond(error_response(http::Status::bad_request, error.what()));
    } catch (const std::exception& error) {
        http::log_event(std::string("internal error: ") + error.what());
        respond(error_response(http::Status::internal_server_error, "internal error"));
    }
}

}  // namespace hexbuster::api
