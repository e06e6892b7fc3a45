/*
 * Delivers one message per call over SMTP, blocking until the transfer ends or fails. Each send
 * builds its own libcurl handle, recipient list and read cursor, so calls share only the stored
 * URL and sender. libcurl pulls the text through read_message, and a failed transfer surfaces as
 * MailError.
 */
#include "mail/smtp_mailer.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

namespace hexbuster::mail {
namespace {

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The message, handed to libcurl piece by piece (it does the SMTP dot-stuffing itself).
struct Upload {
    // What is still unsent: a view into the caller's message, which must outlive the transfer.
    std::string_view rest;
};

// Returning 0 tells libcurl the message is complete. With 40000 bytes and a 16384-byte buffer,
// calls return 16384, 16384, 7232, then 0.
std::size_t read_message(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto& upload = *static_cast<Upload*>(user);
    const auto taken = std::min(size * count, upload.rest.size());
    std::memcpy(buffer, upload.rest.data(), taken);
    upload.rest.remove_prefix(taken);
    return taken;
}

}  // namespace

SmtpMailer::SmtpMailer(std::string url, std::string from)
    : url_(std::move(url)), from_(std::move(from)) {}

void SmtpMailer::send(const std::string& to, const std::string& message) const {
    const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) throw MailError("libcurl could not start");
    // libcurl keeps only the pointer to this list, so it must live until the transfer is over;
    // string options are copied.
    const std::unique_ptr<curl_slist, ListDeleter> recipients(
        curl_slist_append(nullptr, ("<" + to + ">").c_str()));
    Upload upload{message};
    const auto sender = "<" + from_ + ">";
    curl_easy_setopt(curl.get(), CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_FROM, sender.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, recipients.get());
    // STARTTLS when offered; a plain smtp:// server on loopback (a local relay) needs none.
    curl_easy_setopt(curl.get(), CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, read_message);
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 30L);
    // Keeps libcurl from using signals for timeouts, which is unsafe in a process with several
    // threads.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    const auto result = curl_easy_perform(curl.get());
    if (result != CURLE_OK) throw MailError(curl_easy_strerror(result));
}

}  // namespace hexbuster::mail
