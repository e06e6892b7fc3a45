// The committed pictures and sounds are exactly what the committed generator makes, so anyone can
// change a picture by changing the script, and nothing in the asset folder is hand-made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "sim_process.hpp"
#include "test_paths.hpp"

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Every file under `root` by its path relative to it.
std::set<std::string> files_under(const fs::path& root) {
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) found.insert(fs::relative(entry.path(), root).string());
    }
    return found;
}

TEST(Assets, TheGeneratorRemakesTheCommittedFilesByteForByte) {
    const fs::path committed = fs::path(test_paths::game_source_dir) / "assets";
    const fs::path fresh =
        fs::temp_directory_path() / ("hexbuster-assets-" + std::to_string(::getpid()));
    fs::create_directories(fresh);
    const auto made =
        sim_process::run({"/bin/bash", (committed / "make-assets").string(), fresh.string()});
    ASSERT_EQ(made.exit_code, 0) << made.err;

    auto expected = files_under(committed);
    expected.erase("make-assets");
    EXPECT_EQ(files_under(fresh), expected);
    for (const auto& file : expected) {
        EXPECT_TRUE(contents(committed / file) == contents(fresh / file))
            << file << " differs from the generator's";
    }
    fs::remove_all(fresh);
}

}  // namespace
