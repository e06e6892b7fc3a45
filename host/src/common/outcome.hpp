#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace hexbuster {

// An expected failure carried as a value: a message meant for whoever asked (a page, a log line).
struct Failure {
    std::string message;
};

// Either a value or a Failure. Reading the wrong side is a programmer error.
template <class T>
class Outcome {
  public:
    Outcome(T value) : state_(std::move(value)) {}
    Outcome(Failure failure) : state_(std::move(failure)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    const T& value() const& {
        assert(ok());
        return std::get<T>(state_);
    }
    T&& value() && {
        assert(ok());
        return std::get<T>(std::move(state_));
    }
    const std::string& error() const {
        assert(!ok());
        return std::get<Failure>(state_).message;
    }

  private:
    std::variant<T, Failure> state_;
};

}  // namespace hexbuster
