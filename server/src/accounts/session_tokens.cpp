/*
 * Makes session tokens and the hashes they are looked up by. The hash is taken over the token's
 * hex text, not its raw bytes, so hashing the string a client sends back gives the stored value.
 */
#include "accounts/session_tokens.hpp"

#include <sodium.h>

#include <array>

namespace hexbuster::accounts {
namespace {

std::string to_hex(const unsigned char* bytes, std::size_t size) {
    // sodium_bin2hex also writes a terminating zero, hence one extra character, dropped again
    // below: 32 bytes need 65 and leave 64.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

}  // namespace

SessionToken new_session_token() {
    std::array<unsigned char, 32> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    auto token = to_hex(bytes.data(), bytes.size());
    auto token_hash = hash_session_token(token);
    // Drawn separately, so the public id reveals nothing about the token.
    std::array<unsigned char, 16> id{};
    randombytes_buf(id.data(), id.size());
    return {std::move(token), std::move(token_hash), to_hex(id.data(), id.size())};
}

std::string hash_session_token(std::string_view token) {
    std::array<unsigned char, crypto_generichash_BYTES> digest{};
    crypto_generichash(digest.data(), digest.size(),
                       reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr,
                       0);
    return to_hex(digest.data(), digest.size());
}

}  // namespace hexbuster::accounts
