#pragma once
// Mail through an SMTP server with libcurl's SMTP client (STARTTLS when the server offers it,
// implicit TLS for smtps://, credentials from the URL's user part).

#include <stdexcept>
#include <string>

namespace hexbuster::mail {

struct MailError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SmtpMailer {
  public:
    // url: smtp://HOST[:PORT] or smtps://…; from: the envelope and header sender.
    SmtpMailer(std::string url, std::string from);

    const std::string& from() const { return from_; }
    // Sends one message (headers and body, CRLF line ends) to `to`; throws MailError with the
    // reason when the server does not take it. Gives up after 30 s.
    void send(const std::string& to, const std::string& message) const;

  private:
    std::string url_;
    std::string from_;
};

}  // namespace hexbuster::mail
