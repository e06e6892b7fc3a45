/*
 * Hashes and checks passwords as libsodium argon2id strings. The constructor hashes one random
 * password up front, and verify_decoy later runs the ordinary check against that hash, so a
 * refusal without an account goes through the same work.
 */
#include "accounts/password_hasher.hpp"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace hexbuster::accounts {

PasswordHasher::PasswordHasher() {
    std::array<unsigned char, 32> random_password{};
    randombytes_buf(random_password.data(), random_password.size());
    decoy_hash_ = hash(std::string_view(reinterpret_cast<const char*>(random_password.data()),
                                        random_password.size()));
}

std::string PasswordHasher::hash(std::string_view password) const {
    std::array<char, crypto_pwhash_STRBYTES> out{};
    // The resulting text carries its own salt and cost settings, so verify needs nothing else.
    if (crypto_pwhash_str_alg(
            out.data(), password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("argon2id: out of memory while hashing a password");
    }
    return out.data();
}

bool PasswordHasher::verify(std::string_view stored_hash, std::string_view password) const {
    // libsodium reads the hash up to a terminating zero, which a string_view does not promise.
    const std::string terminated(stored_hash);
    return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::verify_decoy(std::string_view password) const {
    verify(decoy_hash_, password);
}

}  // namespace hexbuster::accounts
