#pragma once
#include "api/router.hpp"
#include "api/service.hpp"

namespace hexbuster::api {

// Every route of the service, in one place.
Router make_router(Service& service);

}  // namespace hexbuster::api
