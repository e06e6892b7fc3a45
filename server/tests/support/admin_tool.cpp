/*
 * Builds one shell command line from the server binary, the word admin and the caller's arguments,
 * runs it and collects what it leaves behind. Standard output comes back through the pipe, while
 * standard error goes through a temporary file, since popen hands over a single stream.
 */
#include "support/admin_tool.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "support/test_paths.hpp"

namespace hexbuster::testing {
namespace {

// One shell word holding exactly `text`.
std::string quoted(const std::string& text) {
    std::string word = "'";
    for (const char c : text) {
        // A single quote cannot appear inside single quotes, so the word is closed, an escaped
        // quote added and the word reopened: it's becomes 'it'\''s'.
        if (c == '\'')
            word += "'\\''";
        else
            word += c;
    }
    return word + "'";
}

}  // namespace

AdminAnswer run_admin(const std::vector<std::string>& arguments) {
    // The process id keeps test processes that run side by side from sharing a file.
    const auto errors_file = std::filesystem::temp_directory_path() /
                             ("hexbuster-admin-errors-" + std::to_string(getpid()));
    std::string command = quoted(test_paths::server_binary) + " admin";
    // Appended piece by piece: `" " + quoted(...)` trips GCC 12's -Wrestrict false positive.
    for (const auto& argument : arguments) {
        command += ' ';
        command += quoted(argument);
    }
    command += " 2>";
    command += quoted(errors_file.string());
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    AdminAnswer answer;
    std::array<char, 4096> buffer{};
    std::size_t read = 0;
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
        answer.output.append(buffer.data(), read);
    // release() gives up ownership first, so the deleter does not close the stream a second time.
    const int status = pclose(pipe.release());
    answer.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream errors(errors_file);
    std::stringstream text;
    text << errors.rdbuf();
    answer.errors = text.str();
    std::filesystem::remove(errors_file);
    return answer;
}

}  // namespace hexbuster::testing
