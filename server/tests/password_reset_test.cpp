// Getting back into an account whose password is forgotten: a one-time link mailed through a real
// SMTP server on loopback, or printed for an operator to hand over.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "support/account_bodies.hpp"
#include "support/eventually.hpp"
#include "support/http_client.hpp"
#include "support/mail_catcher.hpp"
#include "support/running_server.hpp"
#include "support/test_paths.hpp"

namespace hexbuster::testing {
namespace {

using Json = nlohmann::json;

// link_token spells this host out again in its pattern, so the two must change together.
constexpr const char* public_url = "http://play.example";

std::string reset_request(const std::string& name) {
    return Json{{"username", name}}.dump();
}

std::string reset_confirmation(const std::string& token, const std::string& password) {
    return Json{{"token", token}, {"new", password}}.dump();
}

// The token of the one link in `text` (a mail, or the admin command's output).
std::string link_token(const std::string& text) {
    // Gives an empty string when no link of 64 lowercase hex digits is found; the callers check
    // for that before they use the token.
    std::smatch found;
    const std::regex link(R"(http://play\.example/reset\?token=([0-9a-f]{64}))");
    if (!std::regex_search(text, found, link)) return "";
    return found[1];
}

// Runs the admin command; answers its exit status and what it printed on standard output.
std::pair<int, std::string> admin(const std::string& arguments) {
    // The shell reads this line, so arguments with special characters must come quoted. Error
    // output is merged in, which lets a failed assertion show why the command failed.
    const auto command = std::string(test_paths::server_binary) + " admin " + arguments + " 2>&1";
    // The deleter closes the pipe if building the output throws; on the normal path it is released
    // below.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    // A line longer than 255 characters arrives in several pieces, which the loop joins again.
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe.get())) output += buffer.data();
    // Released from the pointer so that pclose runs once and its result is kept. That result is a
    // wait status, from which WEXITSTATUS takes the exit code.
    const int status = pclose(pipe.release());
    return {WEXITSTATUS(status), output};
}

// Each test starts with a server that mails through mail_ and writes public_url into its links; a
// test that needs a server without mail calls restart().
class PasswordReset : public RunningServer {
  protected:
    void SetUp() override {
        RunningServer::SetUp();
        // A skip inside the base SetUp returns from that function alone, so this one has to stop
        // by itself.
        if (IsSkipped()) return;
        // The first server must go before the second is made: make_unique runs before the
        // assignment, so without the reset both would exist at once on one database.
        server_.reset();
        server_ = std::make_unique<ServerProcess>(
            database_->url(),
            std::vector<std::string>{"--smtp-url", mail_.url(), "--mail-from",
                                     "noreply@hexbuster.test", "--public-url", public_url});
    }

    // Asks for a link for `name` and answers the token of the mail that brought it.
    std::string mailed_token(const std::string& name) {
        // The request is answered with 202 without waiting for the mail, so the count taken before
        // it tells when a new message has come. The last message is then taken as the answer,
        // which holds as long as nothing else is mailed meanwhile.
        const auto before = mail_.messages().size();
        EXPECT_EQ(
            HttpClient(port()).send("POST", "/user/password-reset", reset_request(name)).status,
            202);
        EXPECT_TRUE(eventually([&] { return mail_.messages().size() > before; }));
        const auto messages = mail_.messages();
        return messages.empty() ? "" : link_token(messages.back());
    }

    // Constructed with the fixture, before SetUp runs, so its URL is there when the server is
    // started.
    MailCatcher mail_;
};

TEST_P(PasswordReset, TheMailedLinkSetsANewPasswordOnceAndEndsEverySession) {
    HttpClient alice(port());
    // Signs up with a display name around the address; the mail's To line is expected to carry the
    // bare address.
    ASSERT_EQ(alice.send("POST", "/user/signin", sign_up_body("alice", "Alice <alice@example.org>"))
                  .status,
              201);
    const auto token = mailed_token("alice");
    ASSERT_EQ(token.size(), 64U);
    const auto mail = mail_.messages().back();
    EXPECT_NE(mail.find("To: <alice@example.org>"), std::string::npos) << mail;
    EXPECT_NE(mail.find("Subject: Reset your hexBuster password"), std::string::npos) << mail;

    HttpClient anyone(port());
    // "kettle9" has 7 characters, "kettle-9" has 8. The same token is accepted right after, which
    // shows that a refused password does not use it up.
    EXPECT_EQ(
        anyone.send("POST", "/user/password-reset/confirm", reset_confirmation(token, "kettle9"))
            .status,
        400)
        << "a short password, the link not spent";
    EXPECT_EQ(
        anyone.send("POST", "/user/password-reset/confirm", reset_confirmation(token, "kettle-9"))
            .status,
        204);
    // The session from sign-up has ended, the old password fails and the new one works.
    EXPECT_EQ(alice.send("GET", "/user/session").status, 401);
    EXPECT_EQ(anyone.send("POST", "/user/login", login_body("alice")).status, 401);
    EXPECT_EQ(anyone.send("POST", "/user/login", login_body("alice", "kettle-9")).status, 200);
    // The new password is long enough, so the refusal must come from the token; the error text
    // confirms it.
    const auto again =
        anyone.send("POST", "/user/password-reset/confirm", reset_confirmation(token, "kettle-10"));
    EXPECT_EQ(again.status, 400) << "spent";
    EXPECT_NE(Json::parse(again.body)["error"].get<std::string>().find("already used"),
              std::string::npos);
}

TEST_P(PasswordReset, AnswersAlikeForEveryNameAndMailsOnlyAccounts) {
    HttpClient alice(port());
    ASSERT_EQ(alice.send("POST", "/user/signin", sign_up_body("alice")).status, 201);
    // The unknown name is asked for first, then the known one in another letter case, which still
    // finds the account "alice".
    const auto unknown =
        HttpClient(port()).send("POST", "/user/password-reset", reset_request("ghost"));
    const auto known =
        HttpClient(port()).send("POST", "/user/password-reset", reset_request("Alice"));
    EXPECT_EQ(unknown.status, 202);
    EXPECT_EQ(known.status, 202);
    // Equal bodies as well as equal statuses, so the answer does not tell whether a name has an
    // account.
    EXPECT_EQ(unknown.body, known.body);
    // Two requests were accepted but one mail is expected, the one to the account's address.
    EXPECT_TRUE(eventually([&] { return mail_.messages().size() == 1; }));
    EXPECT_NE(mail_.messages().front().find("To: <alice@example.org>"), std::string::npos);
    EXPECT_EQ(HttpClient(port()).send("POST", "/user/password-reset", "{}").status, 400);
}

TEST_P(PasswordReset, AnExpiredOrUnknownLinkIsRefused) {
    HttpClient alice(port());
    ASSERT_EQ(alice.send("POST", "/user/signin", sign_up_body("alice")).status, 201);
    const auto token = mailed_token("alice");
    // An empty token would be refused as well, and the expired case would then pass without being
    // tested.
    ASSERT_FALSE(token.empty());
    // Moves the expiry into the past in the database instead of waiting for it.
    database_->execute("UPDATE password_resets SET expires_at = 0");
    // Three ways to fail: a real token that expired, one of the right form that was never issued,
    // and one of the wrong form.
    for (const auto& tried : {token, std::string(64, 'a'), std::string("not-a-token")}) {
        SCOPED_TRACE(tried);
        EXPECT_EQ(
            HttpClient(port())
                .send("POST", "/user/password-reset/confirm", reset_confirmation(tried, "kettle-9"))
                .status,
            400);
    }
    // Refused links change nothing: the session lives on and the old password still works.
    EXPECT_EQ(alice.send("GET", "/user/session").status, 200);
    EXPECT_EQ(HttpClient(port()).send("POST", "/user/login", login_body("alice")).status, 200);
}

TEST_P(PasswordReset, RequestsForOneNameAreThrottled) {
    int last = 0;
    // Nobody is signed up in this test, so the limit applies to names without an account too. Only
    // the fourth answer is checked.
    for (int request = 0; request < 4; ++request)
        last =
            HttpClient(port()).send("POST", "/user/password-reset", reset_request("alice")).status;
    EXPECT_EQ(last, 429);
}

TEST_P(PasswordReset, AnOperatorPrintsALinkForAServerWithoutMail) {
    restart();  // without the mail settings
    HttpClient alice(port());
    ASSERT_EQ(alice.send("POST", "/user/signin", sign_up_body("alice")).status, 201);
    const auto refused =
        HttpClient(port()).send("POST", "/user/password-reset", reset_request("alice"));
    // Without mail the request is refused openly, and the error points the user to the operator.
    EXPECT_EQ(refused.status, 501);
    EXPECT_NE(Json::parse(refused.body)["error"].get<std::string>().find("operator"),
              std::string::npos);

    // In single quotes, so that the shell does not interpret characters of the URL.
    const auto database = "--database '" + database_->url() + "'";
    EXPECT_EQ(admin("account reset-link alice " + database).first, 2) << "no public URL";
    // Here the public URL is given, so the exit status 2 comes from the unknown account.
    EXPECT_EQ(admin("account reset-link ghost " + database + " --public-url " + public_url).first,
              2);
    const auto [status, output] =
        admin("account reset-link alice " + database + " --public-url " + public_url);
    ASSERT_EQ(status, 0) << output;
    const auto token = link_token(output);
    ASSERT_FALSE(token.empty()) << output;
    // The admin process made the token and the running server accepts it: the two share it through
    // the database.
    EXPECT_EQ(
        HttpClient(port())
            .send("POST", "/user/password-reset/confirm", reset_confirmation(token, "kettle-9"))
            .status,
        204);
    EXPECT_EQ(
        HttpClient(port()).send("POST", "/user/login", login_body("alice", "kettle-9")).status,
        200);
}

// TEST_P bodies run only once they are instantiated; this does it for the backends.
HEXBUSTER_ON_EVERY_BACKEND(PasswordReset);

}  // namespace
}  // namespace hexbuster::testing
