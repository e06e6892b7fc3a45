/*
 * Checks which URLs count as lying under the backend's base address. Base and cases come from one
 * JSON table, loaded on first use and shared by the test body and the suite's instantiation.
 */
#include "net/url_scope.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contracts/contract_cases.hpp"

namespace hexbuster::net {
namespace {

// The cases live in common/contracts/fetch_scope.json, which the web test shim's tests read as
// well.
struct ScopeCase {
    // Becomes part of the test's name, so it must be unique in the table and use only letters,
    // digits and underscores.
    std::string name;
    std::string url;
    bool allowed;
};

struct ScopeTable {
    std::string base;
    std::vector<ScopeCase> cases;
};

const ScopeTable& scope_table() {
    // Filled by a lambda that runs once. A missing key or a value of the wrong type throws, so a
    // malformed entry cannot silently drop a case.
    static const ScopeTable table = [] {
        const auto json = contracts::read_contract("fetch_scope.json");
        ScopeTable read{json.at("base").get<std::string>(), {}};
        for (const auto& entry : json.at("cases"))
            read.cases.push_back({entry.at("name").get<std::string>(),
                                  entry.at("url").get<std::string>(),
                                  entry.at("allowed").get<bool>()});
        return read;
    }();
    return table;
}

class BackendScope : public testing::TestWithParam<ScopeCase> {};

TEST_P(BackendScope, LetsThroughOnlyPathsOfTheBackend) {
    EXPECT_EQ(is_under(scope_table().base, GetParam().url), GetParam().allowed) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(Cases, BackendScope, testing::ValuesIn(scope_table().cases),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace hexbuster::net
