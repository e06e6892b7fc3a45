/*
 * Checks where the outbox file lives and how it survives being saved, loaded, damaged or blocked.
 * The fixture points into a fresh temporary folder and collects the log lines, so a test can
 * compare the returned value, the disk and the log. The folder that holds the file doesn't exist
 * at the start; saving has to create it.
 */
#include "outbox/outbox_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "temporary_folder.hpp"

namespace hexbuster::outbox {
namespace {

namespace fs = std::filesystem;

struct FolderCase {
    const char* xdg_state_home;
    const char* home;
    std::optional<fs::path> expected;
};

// An empty or relative first variable counts as unset, so "relative/state" falls through to the
// home folder. With no usable home either, there is no folder at all, and the result is an empty
// optional.
TEST(StateFolder, IsXdgStateHomeElseTheHomeStateFolder) {
    const FolderCase cases[] = {
        {"/x/state", "/home/ada", fs::path("/x/state/hexbuster")},
        {nullptr, "/home/ada", fs::path("/home/ada/.local/state/hexbuster")},
        {"", "/home/ada", fs::path("/home/ada/.local/state/hexbuster")},
        {"relative/state", "/home/ada", fs::path("/home/ada/.local/state/hexbuster")},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "", std::nullopt},
    };
    for (const FolderCase& c : cases) {
        EXPECT_EQ(state_folder(c.xdg_state_home, c.home), c.expected)
            << (c.xdg_state_home ? c.xdg_state_home : "(unset)") << " / "
            << (c.home ? c.home : "(unset)");
    }
}

std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class OutboxFileTest : public testing::Test {
  protected:
    // Gives a new object on every call. A load after a save therefore reads what reached the disk,
    // not something remembered in memory.
    OutboxFile file() {
        return OutboxFile(path_, [this](std::string_view line) { lines_.emplace_back(line); });
    }

    testing_support::TemporaryFolder folder_;
    // Initialised from folder_, so it must stay declared after it.
    fs::path path_ = folder_.path() / "state" / "hexbuster" / "outbox.json";
    std::vector<std::string> lines_;
};

TEST_F(OutboxFileTest, AMissingFileIsAnEmptyOutbox) {
    EXPECT_TRUE(file().load().empty());
    EXPECT_TRUE(lines_.empty());
}

TEST_F(OutboxFileTest, KeepsThePostsInOrderInAPrivateFileWithNothingLeftBeside) {
    const std::vector<WaitingPost> posts = {
        {"ada", "/users/ada/achievements/2", R"({"run":"r1","recording":"AAEC"})"},
        {"bob", "/users/bob/score/120", R"({"run":"r2","recording":"AwQF"})"},
    };
    ASSERT_TRUE(file().save(posts));
    EXPECT_EQ(file().load(), posts);

    struct stat info {};
    ASSERT_EQ(::stat(path_.c_str(), &info), 0);
    // The mask strips the file type bits from st_mode, leaving the permissions: owner only, for
    // the file here and for its folder below.
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    ASSERT_EQ(::stat(path_.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);
    // Exactly one entry means that saving left no temporary file next to the outbox.
    EXPECT_EQ(std::distance(fs::directory_iterator(path_.parent_path()), fs::directory_iterator()),
              1);
    EXPECT_TRUE(lines_.empty());
}

TEST_F(OutboxFileTest, ADamagedFileIsSetAsideWithOneLineAndTheOutboxStartsEmpty) {
    // Pairs the reason expected in the log with the damaged text. Posts are numbered from 1, and
    // the first incomplete one is named: in the two-post case the empty user of the second gives
    // "post 2". An empty body is accepted, but an empty user or a path without a leading slash is
    // not.
    const std::pair<const char*, const char*> damages[] = {
        {"not JSON", "{\"format\": 1, \"posts\": ["},
        {"not an outbox of format 1", R"({"format": 2, "posts": []})"},
        {"not an outbox of format 1", R"([1, 2, 3])"},
        {"not an outbox of format 1", R"({"format": "1", "posts": []})"},
        {"post 1 is incomplete", R"({"format": 1, "posts": [{"user": "ada", "path": "/x"}]})"},
        {"post 2 is incomplete",
         R"({"format": 1, "posts": [{"user": "a", "path": "/x", "body": ""}, {"user": "", "path": "/x", "body": ""}]})"},
        {"post 1 is incomplete",
         R"({"format": 1, "posts": [{"user": "a", "path": "x", "body": ""}]})"},
    };
    for (const auto& [why, text] : damages) {
        // Each round starts with an empty folder, so the file set aside by the previous round
        // can't be counted in this one.
        fs::remove_all(path_.parent_path());
        fs::create_directories(path_.parent_path());
        std::ofstream(path_) << text;
        lines_.clear();

        EXPECT_TRUE(file().load().empty()) << text;

        ASSERT_EQ(lines_.size(), 1U) << text;
        EXPECT_NE(lines_[0].find("is damaged (" + std::string(why) + ")"), std::string::npos)
            << lines_[0];
        EXPECT_NE(lines_[0].find("set aside as"), std::string::npos) << lines_[0];
        EXPECT_FALSE(fs::exists(path_)) << text;
        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(path_.parent_path())) {
            aside.push_back(entry.path());
        }
        ASSERT_EQ(aside.size(), 1U);
        EXPECT_TRUE(aside[0].filename().string().starts_with("outbox.json.damaged-"));
        EXPECT_EQ(read_text(aside[0]), text) << "the damaged file is kept as it was";
    }
}

TEST_F(OutboxFileTest, AnUnwritableFolderIsOneLineAndNoFailure) {
    fs::create_directories(path_.parent_path().parent_path());
    // A regular file takes the folder's name, so the folder can't be created. Unlike removed
    // permissions, this also stops a test run as root.
    std::ofstream(path_.parent_path()) << "a file where the folder should be";
    EXPECT_FALSE(file().save({{"ada", "/users/ada/score/1", "{}"}}));
    ASSERT_EQ(lines_.size(), 1U);
    EXPECT_NE(lines_[0].find("cannot be written"), std::string::npos) << lines_[0];
}

}  // namespace
}  // namespace hexbuster::outbox
