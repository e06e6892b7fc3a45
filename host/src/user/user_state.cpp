/*
 * Guards one user record with a mutex, so a reader never sees a half-replaced user.
 */
#include "user/user_state.hpp"

#include <utility>

namespace hexbuster::user {

void UserState::replace(User user) {
    std::lock_guard lock(mutex_);
    user_ = std::move(user);
}

User UserState::copy() const {
    std::lock_guard lock(mutex_);
    return user_;
}

}  // namespace hexbuster::user
