/*
 * Turns a page's fetch message into an HttpRequest, sends it if its URL lies within the backend,
 * and shapes the response into the JSON the page receives. read_fetch_message checks only the form
 * of the message; the URL's scope is checked later, in BackendFetch::fetch. A refused message, a
 * URL out of scope and a failed transfer are all reported as Failure values.
 */
#include "net/backend_fetch.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

#include "net/url_scope.hpp"

namespace hexbuster::net {
namespace {

using nlohmann::json;

// Accepts "X-Id" but not "X Id", "X:" or an empty string. The cast matters because isalnum is
// undefined for negative char values.
bool is_token(std::string_view text) {
    constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::all_of(text.begin(), text.end(), [&](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               kSymbols.find(c) != std::string_view::npos;
    });
}

// CR or LF would start a new header line, and a NUL would cut the line short when it is passed to
// curl as a C string. An empty value is accepted.
bool is_header_value(std::string_view text) {
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// Compares without regard to case, as HTTP header names require. The lengths must match too:
// "content-type" equals "Content-Type", "Content" does not.
bool has_header(const HttpRequest& request, std::string_view wanted) {
    return std::any_of(request.headers.begin(), request.headers.end(), [&](const auto& header) {
        return std::equal(header.first.begin(), header.first.end(), wanted.begin(), wanted.end(),
                          [](char a, char b) {
                              return std::tolower(static_cast<unsigned char>(a)) ==
                                     std::tolower(static_cast<unsigned char>(b));
                          });
    });
}

}  // namespace

Outcome<HttpRequest> read_fetch_message(const json& message) {
    HttpRequest request;
    const auto url = message.find("url");
    if (url == message.end() || !url->is_string()) return Failure{"fetch needs a URL"};
    request.url = url->get<std::string>();

    if (const auto method = message.find("method"); method != message.end()) {
        if (!method->is_string() || !is_token(method->get_ref<const std::string&>())) {
            return Failure{"fetch: the method is not a valid HTTP method"};
        }
        request.method = method->get<std::string>();
    }
    if (const auto headers = message.find("headers"); headers != message.end()) {
        if (!headers->is_object()) return Failure{"fetch: headers must be an object"};
        for (const auto& [name, value] : headers->items()) {
            // The order of the tests matters: get_ref throws on a value that is not a string, so
            // is_string() has to come first.
            if (!is_token(name) || !value.is_string() ||
                !is_header_value(value.get_ref<const std::string&>())) {
                return Failure{"fetch: header " + name + " is not a valid HTTP header"};
            }
            request.headers.emplace_back(name, value.get<std::string>());
        }
    }
    if (const auto body = message.find("body"); body != message.end()) {
        if (!body->is_string()) return Failure{"fetch: the body must arrive as JSON text"};
        request.body = body->get<std::string>();
        // Runs after the headers are read, so a Content-Type set by the page, in any letter case,
        // is kept and no second one is added.
        if (!has_header(request, "Content-Type")) {
            request.headers.emplace_back("Content-Type", "application/json");
        }
    }
    return request;
}

Outcome<json> page_answer(const HttpResponse& response) {
    const bool ok = response.status >= 200 && response.status <= 299;
    json data = json::parse(response.body, nullptr, /*allow_exceptions=*/false);
    // An empty body does not parse either, so it lands here too. Status 200 with "oops" is a
    // failure, 204 with no body gives {}, 500 with no body gives null, and 502 with "busy" gives
    // the string "busy".
    if (data.is_discarded()) {
        if (ok && !response.body.empty()) {
            return Failure{"the answer of status " + std::to_string(response.status) +
                           " is not JSON"};
        }
        data = response.body.empty() ? (ok ? json::object() : json(nullptr)) : json(response.body);
    }
    json answer{{"ok", ok}, {"status", response.status}, {"data", std::move(data)}};
    if (response.retry_after_seconds) answer["retryAfter"] = *response.retry_after_seconds;
    return answer;
}

BackendFetch::BackendFetch(std::string base_url, HttpClient& client)
    : base_url_(std::move(base_url)), client_(client) {}

void BackendFetch::fetch(HttpRequest request, Done done) {
    if (!is_under(base_url_, request.url)) {
        done(Failure{"fetch refused: " + request.url + " is outside the backend " + base_url_});
        return;
    }
    // Once the client has been shut down it drops requests without running their completions, so
    // `done` may never be called.
    client_.send(std::move(request),
                 [done = std::move(done)](const Outcome<HttpResponse>& response) {
                     if (!response) {
                         done(Failure{response.error()});
                     } else {
                         // An error status such as 404 is still an answer: it reaches the page
                         // with `ok` false, while a Failure above means that no usable response
                         // came back.
                         done(page_answer(response.value()));
                     }
                 });
}

}  // namespace hexbuster::net
