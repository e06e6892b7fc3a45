/*
 * Checks the joining of resource names against a table of expected paths, and the folder lookup
 * against the test program itself.
 */
#include "sound/resource_path.hpp"

#include <gtest/gtest.h>

namespace hexbuster::sound {
namespace {

struct Resolution {
    const char* relative;
    const char* resolved;
};

void PrintTo(const Resolution& resolution, std::ostream* out) {
    *out << '"' << resolution.relative << '"';
}

class ResourcePathTest : public ::testing::TestWithParam<Resolution> {};

TEST_P(ResourcePathTest, StaysInsideTheResourceFolder) {
    // Both sides are compared as paths without touching the disk, so /opt/hexbuster need not
    // exist.
    EXPECT_EQ(resolve_resource("/opt/hexbuster", GetParam().relative),
              std::filesystem::path(GetParam().resolved));
}

// A ".." must not cancel the name before it: "a/../b" keeps `a` and gains `_up_`.
INSTANTIATE_TEST_SUITE_P(
    Paths, ResourcePathTest,
    ::testing::Values(Resolution{"assets/bg.mp3", "/opt/hexbuster/assets/bg.mp3"},
                      Resolution{"a/../b", "/opt/hexbuster/a/_up_/b"},
                      Resolution{"../../etc/passwd", "/opt/hexbuster/_up_/_up_/etc/passwd"},
                      Resolution{"/abs", "/opt/hexbuster/_root_/abs"},
                      Resolution{".", "/opt/hexbuster"},
                      Resolution{"./assets/./laugh.mp3", "/opt/hexbuster/assets/laugh.mp3"}));

TEST(ExecutableFolderTest, HoldsTheRunningProgram) {
    const auto folder = executable_folder();
    ASSERT_TRUE(folder.has_value());
    // Depends on the test program's file name, so renaming that program means changing this string
    // too.
    EXPECT_TRUE(std::filesystem::is_regular_file(*folder / "hexbuster_sound_tests"));
}

}  // namespace
}  // namespace hexbuster::sound
