#pragma once
// The password-reset mail: where it goes and what it says.

#include <optional>
#include <string>
#include <string_view>

namespace hexbuster::mail {

// The address in an account's e-mail field (which may hold words around it): the first word
// with an "@", without the brackets or punctuation around it. Nothing when there is none or it
// holds characters a mail header cannot (which would let a field add headers).
std::optional<std::string> mail_address(std::string_view email_field);

// The whole message (headers and body, CRLF line ends) from `from` to `to` carrying `link`
// for the account named `username`.
std::string reset_message(const std::string& from, const std::string& to, std::string_view username,
                          const std::string& link);

}  // namespace hexbuster::mail
