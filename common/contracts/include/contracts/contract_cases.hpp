#pragma once
// The C++ tests' reader of the case tables in common/contracts/, which the web tests read as well
// (web/tests/unit/contracts.ts).

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace hexbuster::contracts {

// One of the tables, parsed; throws with the file's path when it cannot be read.
nlohmann::json read_contract(std::string_view file_name);

// The table's cases, each under its "name" (a GoogleTest parameter name).
struct ContractCase {
    std::string name;
    nlohmann::json value;
};

std::vector<ContractCase> contract_cases(std::string_view file_name);

}  // namespace hexbuster::contracts
