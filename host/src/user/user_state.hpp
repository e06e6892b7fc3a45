#pragma once

#include <mutex>

#include "user/user.hpp"

namespace hexbuster::user {

// The one signed-in user record, in memory for the life of the process. It is replaced whole,
// never merged; the lock is held only for the copy in or out.
class UserState {
  public:
    void replace(User user);
    User copy() const;

  private:
    mutable std::mutex mutex_;
    User user_;
};

}  // namespace hexbuster::user
