#include "commands/command_dispatcher.hpp"

#include <gtest/gtest.h>

#include "common/fatal_error.hpp"
#include "recording_outbox.hpp"
#include "recording_shell.hpp"
#include "recording_sounds.hpp"

namespace hexbuster::commands {
namespace {

using testing_support::RecordingShell;
using testing_support::RecordingSounds;
using Operations = std::vector<std::string>;

const std::string kUser =
    R"({"user":{"username":"ada","email":"ada@example.com","password":"pw","topScore":300,"createdAt":""}})";

class Dispatcher : public testing::Test {
  protected:
    void SetUp() override { shell.main.emplace(); }

    // Runs one command; the window's and the sounds' operations land in one log.
    Outcome<nlohmann::json> run(std::string_view command, std::string_view arguments = "{}") {
        auto result = dispatcher.dispatch(command, arguments);
        for (auto& operation : shell.main->operations) log.push_back(std::move(operation));
        shell.main->operations.clear();
        return result;
    }

    RecordingShell shell;
    user::UserState user_state;
    Operations log;
    RecordingSounds sounds{log};
    testing_support::RecordingOutbox outbox{log};
    CommandDispatcher dispatcher{shell, user_state, sounds, outbox};
};

struct SequenceCase {
    std::string name;
    std::vector<std::string> commands;
    Operations operations;
};

class DispatcherSequence : public Dispatcher, public testing::WithParamInterface<SequenceCase> {};

TEST_P(DispatcherSequence, IssuesTheWindowAndSoundOperationsInOrder) {
    for (const auto& command : GetParam().commands) {
        const auto result = run(command);
        ASSERT_TRUE(result.ok()) << command << ": " << result.error();
        EXPECT_TRUE(result.value().is_null()) << command;
    }
    EXPECT_EQ(log, GetParam().operations);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DispatcherSequence,
    testing::Values(
        SequenceCase{"not_connected", {"not_connected"}, {"laugh"}},
        SequenceCase{"login", {"login"}, {"size 400x650"}},
        SequenceCase{"signin", {"signin"}, {"size 400x800"}},
        SequenceCase{"home_music_then_size_then_frame_off",
                     {"home"},
                     {"music", "size 700x850", "frame off"}},
        SequenceCase{"play_size_then_frame_on", {"play"}, {"size 809x832", "frame on"}},
        SequenceCase{"play_then_home",
                     {"play", "home"},
                     {"size 809x832", "frame on", "music", "size 700x850", "frame off"}},
        SequenceCase{"two_homes_two_musics",
                     {"home", "home"},
                     {"music", "size 700x850", "frame off", "music", "size 700x850", "frame off"}},
        SequenceCase{"hide_then_show_takes_focus",
                     {"hide_window", "show_window"},
                     {"hide", "show", "focus"}},
        SequenceCase{"minimize_then_show_keeps_it_minimized",
                     {"minimize_window", "show_window"},
                     {"minimize", "show"}},
        SequenceCase{"close_is_only_requested", {"close_window"}, {"close requested"}}),
    [](const auto& test) { return test.param.name; });

TEST_F(Dispatcher, ShowWindowLeavesAForegroundWindowAlone) {
    shell.main->foreground = true;
    run("show_window");
    EXPECT_EQ(log, Operations{"show"});
}

TEST_F(Dispatcher, UnknownAndWrongCaseNamesAreNotFound) {
    for (const std::string name : {"foo", "Home", "HOME", "get_user ", ""}) {
        const auto result = run(name);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), "command " + name + " not found");
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(Dispatcher, PageTimingPassesOneShortPrintableLineOnly) {
    std::vector<std::string> lines;
    CommandDispatcher timed{shell, user_state, sounds, outbox,
                            [&](std::string_view line) { lines.emplace_back(line); }};
    const struct {
        std::string arguments;
        bool accepted;
    } cases[] = {
        {R"({"line":"hexbuster:first-frame page_ms=120.5"})", true},
        {R"({"line":")" + std::string(200, 'x') + R"("})", true},
        {R"({"line":")" + std::string(201, 'x') + R"("})", false},
        {R"({"line":""})", false},
        {R"({"line":"two
lines"})",
         false},
        {R"({"line":"escape [2J"})", false},
        {R"({"line":"café"})", false},
        {R"({"line":42})", false},
        {R"({"text":"no line"})", false},
        {"not JSON", false},
    };
    std::size_t accepted = 0;
    for (const auto& c : cases) {
        const auto result = timed.dispatch("page_timing", c.arguments);
        EXPECT_EQ(result.ok(), c.accepted) << c.arguments;
        if (c.accepted) ++accepted;
    }
    ASSERT_EQ(lines.size(), accepted);
    EXPECT_EQ(lines[0], "hexbuster:first-frame page_ms=120.5");
    // Without a sink (the app as players run it) the line is taken and dropped.
    EXPECT_TRUE(run("page_timing", R"({"line":"hexbuster:frames frames=1"})").ok());
    EXPECT_TRUE(log.empty());
}

TEST_F(Dispatcher, CommandsWithoutArgumentsIgnoreWhateverComes) {
    EXPECT_TRUE(run("login", R"({"anything": [1, 2]})").ok());
    EXPECT_TRUE(run("login", "not even JSON").ok());
}

TEST_F(Dispatcher, SizesAreDevicePixelsAtEveryScale) {
    for (const double scale : {1.0, 1.5}) {
        shell.main.emplace(scale);
        EXPECT_EQ(shell.main->client_size(), (shell::PhysicalSize{static_cast<int>(400 * scale),
                                                                  static_cast<int>(650 * scale)}));
        run("login");
        EXPECT_EQ(shell.main->client_size(), (shell::PhysicalSize{400, 650})) << scale;
        run("play");
        EXPECT_EQ(shell.main->client_size(), (shell::PhysicalSize{809, 832})) << scale;
    }
}

TEST_F(Dispatcher, GetUserStartsEmpty) {
    const auto user = run("get_user");
    ASSERT_TRUE(user.ok());
    EXPECT_EQ(user.value(),
              nlohmann::json::parse(
                  R"({"username":"","email":"","password":"","topScore":0,"createdAt":""})"));
}

TEST_F(Dispatcher, SetUserThenGetUserAnswersTheWholeNewRecord) {
    ASSERT_TRUE(run("set_user", kUser).ok());
    ASSERT_TRUE(
        run("set_user",
            R"({"user":{"username":"bob","email":"","password":"","topScore":1,"createdAt":"now"}})")
            .ok());
    EXPECT_EQ(run("get_user").value(),
              nlohmann::json::parse(
                  R"({"username":"bob","email":"","password":"","topScore":1,"createdAt":"now"})"));
}

TEST_F(Dispatcher, RejectedSetUserKeepsTheRecord) {
    ASSERT_TRUE(run("set_user", kUser).ok());
    const auto rejected = run("set_user", R"({"user":{"username":"bob"}})");
    ASSERT_FALSE(rejected.ok());
    EXPECT_EQ(rejected.error(),
              "invalid args `user` for command `set_user`: missing field `email`");
    EXPECT_EQ(run("get_user").value()["username"], "ada");
}

TEST_F(Dispatcher, MissingMainWindowIsFatal) {
    shell.main.reset();
    EXPECT_THROW(run("login"), FatalError);
    EXPECT_TRUE(run("get_user").ok());  // user commands do not need the window
}

TEST_F(Dispatcher, HomeStopsBeforeTheWindowChangesWhenTheMusicCannotBeFound) {
    sounds.music_folder_missing = true;
    try {
        run("home");
        FAIL() << "home went on";
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(), "failed to resolve resource");
    }
    EXPECT_TRUE(shell.main->operations.empty());
}

TEST_F(Dispatcher, StoringAUserStartsThatUsersSessionForTheOutbox) {
    ASSERT_TRUE(run("set_user", kUser).ok());
    EXPECT_FALSE(run("set_user", R"({"user":{"username":"x"}})").ok());
    ASSERT_TRUE(
        run("set_user",
            R"({"user":{"username":"","email":"","password":"","topScore":0,"createdAt":""}})")
            .ok());
    EXPECT_EQ(log, (Operations{"signed in ada", "signed in "}))
        << "a refused record starts no session";
}

TEST_F(Dispatcher, OutboxReportsForTheSignedInUser) {
    ASSERT_TRUE(run("set_user", kUser).ok());
    EXPECT_EQ(run("outbox").value(), (nlohmann::json{{"reportFor", "ada"}}));
}

}  // namespace
}  // namespace hexbuster::commands
