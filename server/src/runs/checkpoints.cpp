/*
 * Checks that a recording begins with each prefix its checkpoints vouched for. The bytes are
 * hashed once from front to back, pausing at each checkpoint's length to compare digests, and the
 * first failure ends the walk. This relies on the lengths not decreasing.
 */
#include "runs/checkpoints.hpp"

#include <sodium.h>

#include <array>
#include <string>

#include "replay/recording.hpp"

namespace hexbuster::runs {

std::optional<std::size_t> first_unmatched_checkpoint(
    std::span<const std::uint8_t> recording, std::span<const storage::Checkpoint> checkpoints) {
    // A recording no longer than its checksum has no frames, so any checkpoint of a length above 0
    // fails.
    const std::size_t frames_end =
        recording.size() > replay::checksum_size ? recording.size() - replay::checksum_size : 0;
    // The digest of each prefix continues the previous one's: a copy of the running state is
    // finished at every checkpoint.
    crypto_hash_sha256_state running;
    crypto_hash_sha256_init(&running);
    std::size_t hashed = 0;
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    std::array<char, crypto_hash_sha256_BYTES * 2 + 1> hex{};
    for (std::size_t index = 0; index < checkpoints.size(); ++index) {
        const auto length = checkpoints[index].length;
        // A length below what is already hashed cannot be checked, as the running state does not
        // go back; it counts as unmatched. A repeated length adds no bytes and compares the same
        // digest again.
        if (length < hashed || length > frames_end) return index;
        crypto_hash_sha256_update(&running, recording.data() + hashed, length - hashed);
        hashed = length;
        auto finished = running;
        crypto_hash_sha256_final(&finished, digest.data());
        sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
        // sodium_bin2hex writes lowercase, so the stored text must be lowercase to match.
        if (checkpoints[index].sha256 != hex.data()) return index;
    }
    return std::nullopt;
}

}  // namespace hexbuster::runs
