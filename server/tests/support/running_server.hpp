/*
 * Gives each parameterised test its own database and a server process running on it, once per
 * backend. SetUp creates the database first because the server needs its URL, and restart replaces
 * the process while keeping the data.
 */
#pragma once
// A test fixture: for each backend, a fresh database and a real server on it.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "support/server_process.hpp"
#include "support/test_database.hpp"

namespace hexbuster::testing {

class RunningServer : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        auto database = TestDatabase::create(GetParam());
        // GTEST_SKIP returns from SetUp and the test body does not run, so nothing touches the
        // members left empty here.
        if (!database) GTEST_SKIP() << postgres_unavailable;
        database_.emplace(std::move(*database));
        server_ = std::make_unique<ServerProcess>(database_->url());
    }

    void restart() {
        // The old process must be gone before the new one opens the same database. The port is
        // chosen anew, so clients made earlier have to be replaced.
        server_.reset();
        server_ = std::make_unique<ServerProcess>(database_->url());
    }

    int port() const { return server_->port(); }

    // Declared before server_: members are destroyed in reverse order, so the server stops before
    // its database object goes.
    std::optional<TestDatabase> database_;
    std::unique_ptr<ServerProcess> server_;
};

inline std::string backend_test_name(const ::testing::TestParamInfo<Backend>& info) {
    return backend_name(info.param);
}

#define HEXBUSTER_ON_EVERY_BACKEND(fixture)                                                \
    INSTANTIATE_TEST_SUITE_P(Backends, fixture,                                            \
                             ::testing::Values(::hexbuster::testing::Backend::sqlite,      \
                                               ::hexbuster::testing::Backend::postgresql), \
                             ::hexbuster::testing::backend_test_name)

}  // namespace hexbuster::testing
