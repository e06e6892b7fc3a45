/*
 * Checks decode_user_argument, which turns a JSON text of arguments into a User or an error
 * message. A table of cases pairs each text with the exact message expected, so changing the
 * wording of an error breaks these tests. Two further tests look at the decoded values and at what
 * a message may reveal.
 */
#include "user/user_decoder.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace hexbuster::user {
namespace {

struct DecodeCase {
    std::string name;
    std::string arguments;
    std::string error;  // empty: accepted
};

// The fields go in as raw JSON text, so a case can hold what a JSON object built in code could
// not: the same key twice, or a number such as 1e400.
std::string with_user(const std::string& fields) {
    return R"({"user":{)" + fields + "}}";
}

// Four of the five fields, with no trailing comma: a case that uses them appends its own topScore
// part, which therefore begins with a comma.
const std::string kFields =
    R"("username":"ada","email":"ada@example.com","password":"pw","createdAt":"2024-01-01")";

class UserDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(UserDecoding, AcceptsOnlyTheExactRecord) {
    const auto& [name, arguments, error] = GetParam();
    const auto user = decode_user_argument(arguments);
    if (error.empty()) {
        ASSERT_TRUE(user.ok()) << user.error();
    } else {
        // ASSERT rather than EXPECT, so that the test stops here if the text was accepted and
        // error() is not read from a success.
        ASSERT_FALSE(user.ok());
        EXPECT_EQ(user.error(), error);
    }
}

// The scores probe the edges of a 32-bit unsigned integer: 4294967295 is 2^32 - 1 and passes, one
// more fails. 3e2 passes because its value is whole, 300. 184467440737095516160 is ten times 2^64
// and still gets the range message, while 1e400 exceeds a double and counts as invalid JSON. A
// repeated key is an error among the arguments and inside user, but not inside another argument.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserDecoding,
    testing::Values(
        DecodeCase{"score_300", with_user(kFields + R"(,"topScore":300)"), ""},
        DecodeCase{"largest_score", with_user(kFields + R"(,"topScore":4294967295)"), ""},
        DecodeCase{"whole_float", with_user(kFields + R"(,"topScore":3e2)"), ""},
        DecodeCase{"extra_key", with_user(kFields + R"(,"topScore":1,"admin":true)"), ""},
        DecodeCase{
            "other_arguments",
            R"({"other":{"username":1,"username":2},"user":{)" + kFields + R"(,"topScore":1}})",
            ""},
        DecodeCase{"fraction", with_user(kFields + R"(,"topScore":12.5)"),
                   "field `topScore` must be a whole number from 0 to 4294967295"},
        DecodeCase{"negative", with_user(kFields + R"(,"topScore":-1)"),
                   "field `topScore` must be a whole number from 0 to 4294967295"},
        DecodeCase{"too_large", with_user(kFields + R"(,"topScore":4294967296)"),
                   "field `topScore` must be a whole number from 0 to 4294967295"},
        DecodeCase{"huge", with_user(kFields + R"(,"topScore":184467440737095516160)"),
                   "field `topScore` must be a whole number from 0 to 4294967295"},
        DecodeCase{"beyond_double", with_user(kFields + R"(,"topScore":1e400)"),
                   "the arguments are not valid JSON"},
        DecodeCase{"score_as_text", with_user(kFields + R"(,"topScore":"300")"),
                   "field `topScore` must be a whole number, found a string"},
        DecodeCase{"null_score", with_user(kFields + R"(,"topScore":null)"),
                   "field `topScore` must be a whole number, found null"},
        DecodeCase{
            "null_email",
            with_user(
                R"("username":"ada","email":null,"password":"pw","createdAt":"","topScore":1)"),
            "field `email` must be a string, found null"},
        DecodeCase{
            "number_name",
            with_user(R"("username":7,"email":"","password":"pw","createdAt":"","topScore":1)"),
            "field `username` must be a string, found a number"},
        DecodeCase{"missing_email",
                   with_user(R"("username":"ada","password":"pw","createdAt":"","topScore":1)"),
                   "missing field `email`"},
        DecodeCase{"duplicate_key", with_user(kFields + R"(,"topScore":1,"email":"b@example.com")"),
                   "key `email` is given twice"},
        DecodeCase{"duplicate_argument", R"({"user":{)" + kFields + R"(,"topScore":1},"user":{}})",
                   "key `user` is given twice"},
        DecodeCase{"no_user", R"({})", "missing argument `user`"},
        DecodeCase{"user_not_object", R"({"user":[1]})", "`user` must be a JSON object"},
        DecodeCase{"arguments_not_object", R"([])", "the arguments must be a JSON object"},
        DecodeCase{"not_json", R"({"user":)", "the arguments are not valid JSON"}),
    [](const auto& test) { return test.param.name; });

TEST(UserDecoding, KeepsExactlyTheFiveFields) {
    const auto user =
        decode_user_argument(with_user(kFields + R"(,"topScore":300,"extra":"dropped")"));
    ASSERT_TRUE(user.ok());
    EXPECT_EQ(user.value(), (User{"ada", "ada@example.com", "pw", 300, "2024-01-01"}));
    // The comparison above covers the values; the size shows that the extra key does not come back
    // out in the JSON.
    EXPECT_EQ(to_json(user.value()).size(), 5u);
}

// The word stands in both the password and the faulty score, so a message quoting either one would
// be caught.
TEST(UserDecoding, ErrorsNeverQuoteTheValues) {
    const auto user = decode_user_argument(with_user(
        R"("username":"ada","email":"e","password":"secret-pw","createdAt":"","topScore":"secret")"));
    ASSERT_FALSE(user.ok());
    EXPECT_EQ(user.error().find("secret"), std::string::npos);
}

}  // namespace
}  // namespace hexbuster::user
