#pragma once
#include <functional>

#include "http/message.hpp"

namespace hexbuster::api {

// Runs `work`, which answers through `respond`. An exception it throws is answered instead:
// 503 with Retry-After when the database cannot be reached, 400 for text the store refuses to
// keep, else 500 (and the cause goes to the log, never to the client).
void answer_failures(const http::Respond& respond, const std::function<void()>& work);

}  // namespace hexbuster::api
