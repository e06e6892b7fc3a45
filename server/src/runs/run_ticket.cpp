/*
 * Draws a run id and a seed at random and stamps the ticket with its issue and expiry times.
 */
#include "runs/run_ticket.hpp"

#include <sodium.h>

#include <array>
#include <string>

namespace hexbuster::runs {

storage::RunTicket new_ticket(std::int64_t now) {
    std::array<unsigned char, 16> id{};
    randombytes_buf(id.data(), id.size());
    std::string run_id(
        sodium_base64_encoded_len(id.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(run_id.data(), run_id.size(), id.data(), id.size(),
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    run_id.pop_back();  // the terminating NUL
    std::uint64_t seed = 0;
    randombytes_buf(&seed, sizeof seed);
    // The lifetime counts in seconds, like now: 3 days are 259200, so a ticket issued at 1000
    // expires at 260200.
    return {std::move(run_id), seed, now, now + ticket_lifetime.count()};
}

}  // namespace hexbuster::runs
