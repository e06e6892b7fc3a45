// Which files a request to the app origin tries, in order, from the case table in common/contracts/
// that the pages' test server (web/tooling/hostPathFallbacks.ts) is held to as well.
#include "page_rules/request_path.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contracts/contract_cases.hpp"

namespace hexbuster::page_rules {
namespace {

using contracts::ContractCase;

class PagePathFallbacks : public testing::TestWithParam<ContractCase> {};

TEST_P(PagePathFallbacks, TryTheFileThenTheDocumentThenTheFolderThenTheStartPage) {
    const std::string origin = "hexbuster://app";
    const auto& entry = GetParam().value;
    const auto candidates =
        lookup_candidates(request_path(origin + entry.at("path").get<std::string>(), origin));
    EXPECT_EQ(std::vector<std::string>(candidates.begin(), candidates.end()),
              entry.at("candidates").get<std::vector<std::string>>());
}

INSTANTIATE_TEST_SUITE_P(Cases, PagePathFallbacks,
                         testing::ValuesIn(contracts::contract_cases("page_paths.json")),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace hexbuster::page_rules
