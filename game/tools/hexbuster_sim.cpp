// hexbuster-sim: runs the game headlessly through a scenario file ("-" for standard input) and
// prints one JSON document describing the game afterwards.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <variant>

#include "run.hpp"
#include "scenario.hpp"

namespace {

// Exit code for a wrong argument count and also for a scenario that cannot be read; one that is
// read but rejected gives 3.
constexpr int bad_usage = 2;
constexpr int bad_scenario = 3;
constexpr int failure = 1;

// fread returns 0 both at the end and on an error, and ferror tells them apart. An empty file
// therefore gives an empty string, while a failed read gives nullopt and drops what was read so
// far.
std::optional<std::string> read_all(std::FILE* file) {
    std::string text;
    char buffer[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    if (std::ferror(file)) return std::nullopt;
    return text;
}

// Only a file opened here is closed here; standard input is left open.
std::optional<std::string> read_scenario(const std::string& source) {
    if (source == "-") return read_all(stdin);
    std::FILE* file = std::fopen(source.c_str(), "rb");
    if (!file) return std::nullopt;
    auto text = read_all(file);
    std::fclose(file);
    return text;
}

int run(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hexbuster-sim SCENARIO.json   (\"-\" reads standard input)\n");
        return bad_usage;
    }
    const std::string source = argv[1];
    const auto text = read_scenario(source);
    if (!text) {
        std::fprintf(stderr, "hexbuster-sim: cannot read %s: %s\n", source.c_str(),
                     std::strerror(errno));
        return bad_usage;
    }
    auto parsed = sim::parse_scenario(*text);
    if (const auto* error = std::get_if<sim::ScenarioError>(&parsed)) {
        std::fprintf(stderr, "hexbuster-sim: bad scenario: %s\n", error->message.c_str());
        return bad_scenario;
    }
    const std::string out = sim::run_scenario(std::get<sim::Scenario>(parsed)).dump() + "\n";
    // Output is buffered, so a write error may surface only at the flush. Checking both keeps a
    // lost result from ending with exit code 0.
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "hexbuster-sim: cannot write the result\n");
        return failure;
    }
    return 0;
}

}  // namespace

// Turns an exception from the run into a message and exit code 1 instead of std::terminate.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "hexbuster-sim: %s\n", error.what());
        return failure;
    }
}
