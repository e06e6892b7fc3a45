/*
 * Takes a run ticket over HTTP, plays its seed, and makes the game look as if it had been played
 * in real time. The recording is encoded as the proof body, and hashes of its prefixes are posted
 * as checkpoints. Because a test plays far faster than a person, pace() then rewrites the issue
 * and arrival times directly in the database. It therefore needs a ticket the server has already
 * stored, and the game played for it.
 */
#include "support/played_run.hpp"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cmath>
#include <nlohmann/json.hpp>

namespace hexbuster::testing {
namespace {

// What the page's clock adds to a checkpoint's game time before it arrives: the frame that
// crosses the 10 s mark, the digest, the request.
constexpr std::int64_t checkpoint_delay_ms = 300;
// Between the end of a paced game and the next one placed before it.
constexpr std::int64_t gap_between_games_s = 10;

// Names and run ids in the tests' SQL are the tests' own: letters, digits, '-' and '_'.
std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

std::string player_id(const std::string& name) {
    // The parentheses let this subquery stand as a value inside a larger statement.
    return "(SELECT id FROM users WHERE username = " + quoted(name) + ")";
}

}  // namespace

Ticket take_ticket(HttpClient& client, const std::string& name) {
    const auto reply = client.send("POST", "/users/" + name + "/runs");
    EXPECT_EQ(reply.status, 201) << reply.body;
    const auto body = nlohmann::json::parse(reply.body, nullptr, false);
    // Parsing without exceptions yields a discarded value on bad JSON, which is not an object. A
    // missing key reads as null and so fails is_string() too.
    if (!body.is_object() || !body["run"].is_string() || !body["seed"].is_string()) {
        ADD_FAILURE() << "not a ticket: " << reply.body;
        return {};
    }
    return {body["run"].get<std::string>(), std::stoull(body["seed"].get<std::string>())};
}

game_testing::PlayedGame play(std::uint64_t seed, std::uint64_t max_frames,
                              game_testing::PlayerKind kind) {
    return game_testing::play(kind, seed, max_frames);
}

std::string base64(const std::vector<std::uint8_t>& bytes) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Three bytes become four characters, and missing bytes count as zero. The single byte 77
    // gives the chunk 77 << 16, whose first two groups are 19 and 16, so the text is TQ==.
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t chunk = (std::uint32_t{bytes[i]} << 16) |
                                    (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                    (i + 2 < bytes.size() ? std::uint32_t{bytes[i + 2]} : 0);
        text += alphabet[(chunk >> 18) & 63];
        text += alphabet[(chunk >> 12) & 63];
        text += i + 1 < bytes.size() ? alphabet[(chunk >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? alphabet[chunk & 63] : '=';
    }
    return text;
}

std::string proof(const std::string& run, const std::vector<std::uint8_t>& recording) {
    return nlohmann::json{{"run", run}, {"recording", base64(recording)}}.dump();
}

std::string prefix_sha256(const std::vector<std::uint8_t>& recording, std::size_t length) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    // Hashes only the first `length` bytes, so `length` must not exceed the size of the recording.
    SHA256(recording.data(), length, digest);
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : digest) {
        text += hex[byte >> 4];
        text += hex[byte & 15];
    }
    return text;
}

void pace(HttpClient& client, const TestDatabase& database, const std::string& name,
          const Ticket& ticket, const game_testing::PlayedGame& game, const Pacing& pacing) {
    // Pacing speed divides game time: 60 s of play at speed 2 takes 30 s on the wall clock.
    // Rounding up keeps the gap below from shrinking.
    const auto wall_seconds = static_cast<std::int64_t>(std::ceil(game.seconds / pacing.speed));
    // Without a given start, the game is placed before the player's earliest ticket, this one
    // included. If that was issued at 1000 and the game lasts 30 s, it starts at 960 and ends at
    // 990. Pacing several games in turn thus stacks them backwards in time without overlap.
    const auto start = pacing.started_at
                           ? std::to_string(*pacing.started_at)
                           : "(SELECT min(issued_at) FROM runs WHERE user_id = " + player_id(name) +
                                 ") - " + std::to_string(wall_seconds + gap_between_games_s);
    database.execute("UPDATE runs SET issued_at = " + start +
                     " WHERE run_id = " + quoted(ticket.run));
    // A request for more checkpoints than the game has is capped; a smaller number leaves out the
    // later ones.
    const auto sent = std::min(pacing.checkpoints_sent.value_or(game.checkpoints.size()),
                               game.checkpoints.size());
    for (std::size_t index = 0; index < sent; ++index) {
        const auto& checkpoint = game.checkpoints[index];
        const auto reply =
            client.send("POST", "/users/" + name + "/runs/" + ticket.run + "/checkpoints",
                        nlohmann::json{{"length", checkpoint.length},
                                       {"sha256", prefix_sha256(game.recording, checkpoint.length)}}
                            .dump());
        EXPECT_EQ(reply.status, 204) << "checkpoint " << index << ": " << reply.body;
        // At 60 steps a second, 600 steps are 10000 ms of game time; at speed 2 the checkpoint
        // arrives 5000 + 300 = 5300 ms after the start.
        const auto game_ms = static_cast<double>(checkpoint.steps) * 1000.0 / 60.0;
        const auto arrived_ms =
            static_cast<std::int64_t>(game_ms / pacing.speed) + checkpoint_delay_ms;
        // issued_at is in seconds and arrived_at_ms in milliseconds, hence the factor. The
        // statement reads the start set above and needs the row the post has just created, so both
        // must come first.
        database.execute(
            "UPDATE checkpoints SET arrived_at_ms = (SELECT issued_at FROM runs WHERE run_id = " +
            quoted(ticket.run) + ") * 1000 + " + std::to_string(arrived_ms) + " WHERE run_id = " +
            quoted(ticket.run) + " AND length = " + std::to_string(checkpoint.length));
    }
}

// Moves all the player's runs back by the same amount, which keeps the spacing between them.
// Checkpoint arrival times are stored separately and stay put.
void age_tickets(const TestDatabase& database, const std::string& name, std::int64_t seconds) {
    database.execute("UPDATE runs SET issued_at = issued_at - " + std::to_string(seconds) +
                     " WHERE user_id = " + player_id(name));
}

}  // namespace hexbuster::testing
