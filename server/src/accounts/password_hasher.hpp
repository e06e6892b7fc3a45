#pragma once
// argon2id (libsodium, interactive limits: ~60 ms and 64 MiB each). Slow on purpose, so callers
// run these on the hashing pool, never on a network thread.

#include <string>
#include <string_view>

namespace hexbuster::accounts {

class PasswordHasher {
  public:
    PasswordHasher();  // prepares the decoy hash below; call after sodium_init()

    std::string hash(std::string_view password) const;
    bool verify(std::string_view stored_hash, std::string_view password) const;
    // Costs as much as verify, so an unknown user name takes as long to refuse as a wrong password.
    void verify_decoy(std::string_view password) const;

  private:
    std::string decoy_hash_;
};

}  // namespace hexbuster::accounts
