/*
 * Pins the two decisions behind a retry: what an answer means for a waiting post, and how long to
 * wait before the next try. Both are tested as plain functions with tables of inputs, and the
 * jitter is passed in as a number, so neither clock, network nor chance plays a part.
 */
#include "outbox/retry_policy.hpp"

#include <gtest/gtest.h>

namespace hexbuster::outbox {
namespace {

using std::chrono::milliseconds;

struct ClassifyCase {
    const char* name;
    long status;  // 0: no answer at all
    Verdict verdict;
};

class Classification : public testing::TestWithParam<ClassifyCase> {};

TEST_P(Classification, SortsEveryAnswerIntoDoneDroppedOrRetried) {
    // Status 0 is only the table's mark for a failed request; it is turned into a Failure here and
    // never reaches classify as a status.
    const auto answer = GetParam().status == 0
                            ? Outcome<net::HttpResponse>(Failure{"request failed: timeout"})
                            : Outcome<net::HttpResponse>(net::HttpResponse{GetParam().status});
    EXPECT_EQ(classify(answer), GetParam().verdict);
}

// Temporary trouble is retried: no answer, 408, 429 and the listed 5xx codes. A 401 waits for a
// login instead, as repeating it without a session would be pointless. The remaining 4xx codes and
// the redirect are final, including 409, where the record already exists.
INSTANTIATE_TEST_SUITE_P(Answers, Classification,
                         testing::Values(ClassifyCase{"no_answer", 0, Verdict::retry},
                                         ClassifyCase{"created", 201, Verdict::delivered},
                                         ClassifyCase{"ok", 200, Verdict::delivered},
                                         ClassifyCase{"no_content", 204, Verdict::delivered},
                                         ClassifyCase{"bad_request", 400, Verdict::refused},
                                         ClassifyCase{"unauthorized", 401, Verdict::wait_for_login},
                                         ClassifyCase{"forbidden", 403, Verdict::refused},
                                         ClassifyCase{"not_found", 404, Verdict::refused},
                                         ClassifyCase{"request_timeout", 408, Verdict::retry},
                                         ClassifyCase{"already_recorded", 409, Verdict::refused},
                                         ClassifyCase{"run_does_not_prove_it", 422,
                                                      Verdict::refused},
                                         ClassifyCase{"throttled", 429, Verdict::retry},
                                         ClassifyCase{"server_error", 500, Verdict::retry},
                                         ClassifyCase{"bad_gateway", 502, Verdict::retry},
                                         ClassifyCase{"busy", 503, Verdict::retry},
                                         ClassifyCase{"gateway_timeout", 504, Verdict::retry},
                                         ClassifyCase{"redirect", 302, Verdict::refused}),
                         [](const auto& test) { return std::string(test.param.name); });

struct DelayCase {
    unsigned failures;
    // Picks a point in the upper half of the backoff: 0 gives half of it, 1 the whole.
    double jitter;
    std::optional<long> retry_after;
    milliseconds expected;
};

// The full backoff is 2 s doubled for each failure after the first and capped at 300 s: 8 failures
// give 256 s, while 9 would give 512 s and are cut to 300 s. Half of it is fixed and jitter scales
// the other half, so 1 failure at 0.5 gives 1000 + 500 = 1500 ms. Retry-After, itself limited to
// 3600 s, acts as a lower bound: 30 s beats a backoff of 1 s, but 1 s leaves one of 8 s alone.
TEST(RetryDelay, DoublesFrom2sUpTo5minWithTheUpperHalfJitteredAndHonoursRetryAfter) {
    const DelayCase cases[] = {
        {1, 0.0, {}, milliseconds(1'000)},
        {1, 1.0, {}, milliseconds(2'000)},
        {1, 0.5, {}, milliseconds(1'500)},
        {2, 0.0, {}, milliseconds(2'000)},
        {2, 1.0, {}, milliseconds(4'000)},
        {3, 1.0, {}, milliseconds(8'000)},
        {4, 1.0, {}, milliseconds(16'000)},
        {5, 1.0, {}, milliseconds(32'000)},
        {8, 1.0, {}, milliseconds(256'000)},
        {9, 1.0, {}, milliseconds(300'000)},  // capped
        {9, 0.0, {}, milliseconds(150'000)},
        {40, 1.0, {}, milliseconds(300'000)},  // no overflow however long it fails
        {1, 2.0, {}, milliseconds(2'000)},     // jitter outside 0..1 is clamped
        {1, 0.0, 30L, milliseconds(30'000)},   // a longer Retry-After wins
        {3, 1.0, 1L, milliseconds(8'000)},     // a shorter one does not shorten the backoff
        {1, 0.0, 0L, milliseconds(1'000)},
        {1, 0.0, 86'400L, milliseconds(3'600'000)},  // waited out up to an hour
    };
    for (const DelayCase& c : cases) {
        EXPECT_EQ(retry_delay(c.failures, c.jitter, c.retry_after), c.expected)
            << "failures " << c.failures << ", jitter " << c.jitter << ", Retry-After "
            << c.retry_after.value_or(-1);
    }
}

}  // namespace
}  // namespace hexbuster::outbox
