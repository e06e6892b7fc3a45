/*
 * Draws run ids and seeds from libsodium's random generator and builds tickets that expire
 * ticket_lifetime after `now`.
 */
#include "runs/run_ticket.hpp"

#include <sodium.h>

#include <array>
#include <string>

namespace hexbuster::runs {

std::string random_token() {
    std::array<unsigned char, 16> id{};
    randombytes_buf(id.data(), id.size());
    // The encoded length counts the terminating NUL: 16 bytes give 22 characters plus it, so the
    // buffer holds 23.
    std::string token(
        sodium_base64_encoded_len(id.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(token.data(), token.size(), id.data(), id.size(),
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    token.pop_back();  // the terminating NUL
    return token;
}

storage::RunTicket new_ticket(std::int64_t now) {
    auto run_id = random_token();
    std::uint64_t seed = 0;
    randombytes_buf(&seed, sizeof seed);
    return {std::move(run_id), seed, now, now + ticket_lifetime.count()};
}

}  // namespace hexbuster::runs
