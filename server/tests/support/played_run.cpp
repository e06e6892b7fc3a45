#include "support/played_run.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace hexbuster::testing {

Ticket take_ticket(HttpClient& client, const std::string& name) {
    const auto reply = client.send("POST", "/users/" + name + "/runs");
    EXPECT_EQ(reply.status, 201) << reply.body;
    const auto body = nlohmann::json::parse(reply.body, nullptr, false);
    if (!body.is_object() || !body["run"].is_string() || !body["seed"].is_string()) {
        ADD_FAILURE() << "not a ticket: " << reply.body;
        return {};
    }
    return {body["run"].get<std::string>(), std::stoull(body["seed"].get<std::string>())};
}

game_testing::PlayedGame play(std::uint64_t seed, std::uint64_t max_frames) {
    return game_testing::play(seed, max_frames);
}

std::string base64(const std::vector<std::uint8_t>& bytes) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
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

}  // namespace hexbuster::testing
