#pragma once
#include "api/metrics.hpp"
#include "api/router.hpp"
#include "api/service.hpp"

namespace hexbuster::api {

// What an operator's tools call, on the separate admin address:
//   GET /healthz  200 while the process runs (no database work)
//   GET /readyz   200 when the database answers, else 503
//   GET /metrics  the counters and gauges in the Prometheus text format
Router make_admin_router(Service& service, const Metrics& metrics);

}  // namespace hexbuster::api
