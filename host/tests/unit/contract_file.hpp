#pragma once

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "test_paths.hpp"

namespace hexbuster::testing_support {

// One of the case tables in contracts/ that the web test shim's tests read as well.
inline nlohmann::json read_contract(std::string_view file_name) {
    const std::string path = std::string(test_paths::contracts_dir) + "/" + std::string(file_name);
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot read " + path);
    return nlohmann::json::parse(file);
}

// The table's cases, each under its "name" (a GoogleTest parameter name).
struct ContractCase {
    std::string name;
    nlohmann::json value;
};

inline std::vector<ContractCase> contract_cases(std::string_view file_name) {
    const nlohmann::json table = read_contract(file_name);
    std::vector<ContractCase> cases;
    for (const auto& entry : table.at("cases"))
        cases.push_back({entry.at("name").get<std::string>(), entry});
    return cases;
}

}  // namespace hexbuster::testing_support
