#pragma once
// The operator's tool, `hexbuster-server admin …`, run as an operator runs it from a shell.

#include <string>
#include <vector>

namespace hexbuster::testing {

struct AdminAnswer {
    int status = -1;     // the exit status
    std::string output;  // standard output
    std::string errors;  // standard error
};

// Each argument is passed as one word, whatever it holds.
AdminAnswer run_admin(const std::vector<std::string>& arguments);

}  // namespace hexbuster::testing
