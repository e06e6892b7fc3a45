/*
 * Loads a JSON case table from the contracts folder and splits it into named cases for
 * parameterised tests. A missing file, malformed JSON or an absent "cases" or "name" key ends in
 * an exception, not an empty list.
 */
#include "contracts/contract_cases.hpp"

#include <fstream>
#include <stdexcept>

#include "test_paths.hpp"

namespace hexbuster::contracts {

nlohmann::json read_contract(std::string_view file_name) {
    const std::string path = std::string(test_paths::contracts_dir) + "/" + std::string(file_name);
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot read " + path);
    return nlohmann::json::parse(file);
}

std::vector<ContractCase> contract_cases(std::string_view file_name) {
    // Held in a named variable because the loop below walks references into it.
    const nlohmann::json table = read_contract(file_name);
    std::vector<ContractCase> cases;
    for (const auto& entry : table.at("cases"))
        cases.push_back({entry.at("name").get<std::string>(), entry});
    return cases;
}

}  // namespace hexbuster::contracts
