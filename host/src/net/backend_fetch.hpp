#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "common/outcome.hpp"
#include "net/http_client.hpp"
#include "net/http_types.hpp"

namespace hexbuster::net {

// Reads a page's fetch message: `url`, optional `method` (default GET), `headers` (an object of
// strings) and `body` (JSON text, already encoded by the page's bridge). Method and header names
// must be HTTP tokens and header values single-line, so a page cannot forge extra request lines.
Outcome<HttpRequest> read_fetch_message(const nlohmann::json& message);

// The page's answer `{ ok, status, data, retryAfter? }`: `data` is the parsed JSON body, `{}` for
// an empty success body. A success body that is not JSON is a failure; for other statuses a body
// that is not JSON is handed over as text. `retryAfter` (whole seconds) only when the answer
// carries a Retry-After that asks for a wait.
Outcome<nlohmann::json> page_answer(const HttpResponse& response);

// `fetch` on behalf of the pages, limited to the backend: a URL outside `base_url` + "/*" fails
// at once and sends nothing.
class BackendFetch {
  public:
    using Done = std::function<void(Outcome<nlohmann::json>)>;

    BackendFetch(std::string base_url, HttpClient& client);

    // `done` runs on an HTTP worker thread, or at once for a URL outside the scope.
    void fetch(HttpRequest request, Done done);
    const std::string& base_url() const { return base_url_; }

  private:
    std::string base_url_;
    HttpClient& client_;
};

}  // namespace hexbuster::net
