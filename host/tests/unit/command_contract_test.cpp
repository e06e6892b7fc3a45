// The commands' answers and the user record's decoding as the pages see them, from the case tables
// in common/contracts/ that the web test shim is held to as well.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "commands/command_dispatcher.hpp"
#include "contracts/contract_cases.hpp"
#include "net/http_client.hpp"
#include "outbox/outbox.hpp"
#include "recording_shell.hpp"
#include "recording_sounds.hpp"

namespace hexbuster::commands {
namespace {

using contracts::ContractCase;
using nlohmann::json;

// The dispatcher with everything real behind it but the window and the speakers; the outbox keeps
// its posts in memory and has none.
class PageCommands : public testing::TestWithParam<ContractCase> {
  protected:
    void SetUp() override { shell.main.emplace(); }

    // As the bridge sends it: the page's arguments as JSON text, `{}` when it gave none.
    Outcome<json> invoke(const json& step) {
        const std::string arguments = step.contains("args") ? step.at("args").dump() : "{}";
        return dispatcher.dispatch(step.at("command").get<std::string>(), arguments);
    }

    testing_support::RecordingShell shell;
    user::UserState user_state;
    std::vector<std::string> log;
    testing_support::RecordingSounds sounds{log};
    net::HttpClient client{1};
    outbox::Outbox outbox{
        {.backend_base_url = "http://127.0.0.1:9"}, std::nullopt, client, [](std::string_view) {}};
    CommandDispatcher dispatcher{shell, user_state, sounds, outbox};
};

class CommandAnswers : public PageCommands {};

TEST_P(CommandAnswers, AnswerAsTheTableSays) {
    for (const json& step : GetParam().value.at("steps")) {
        SCOPED_TRACE(step.dump());
        const auto answer = invoke(step);
        if (step.contains("error")) {
            ASSERT_FALSE(answer.ok()) << answer.value();
            EXPECT_EQ(answer.error(), step.at("error").get<std::string>());
        } else {
            ASSERT_TRUE(answer.ok()) << answer.error();
            EXPECT_EQ(answer.value(), step.at("answer"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandAnswers,
                         testing::ValuesIn(contracts::contract_cases("commands.json")),
                         [](const auto& test) { return test.param.name; });

class UserRecordDecoding : public PageCommands {};

TEST_P(UserRecordDecoding, StoresExactlyTheRecordOrRefusesInWords) {
    const json& entry = GetParam().value;
    const auto stored = invoke({{"command", "set_user"}, {"args", entry.at("args")}});
    const auto kept = invoke({{"command", "get_user"}});
    ASSERT_TRUE(kept.ok()) << kept.error();
    if (entry.contains("error")) {
        ASSERT_FALSE(stored.ok());
        EXPECT_EQ(stored.error(), "invalid args `user` for command `set_user`: " +
                                      entry.at("error").get<std::string>());
        EXPECT_EQ(kept.value().at("username"), "") << "a refused record stores nothing";
    } else {
        ASSERT_TRUE(stored.ok()) << stored.error();
        EXPECT_EQ(kept.value(), entry.at("user"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UserRecordDecoding,
                         testing::ValuesIn(contracts::contract_cases("user_record.json")),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace hexbuster::commands
