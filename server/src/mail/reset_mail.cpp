/*
 * Picks the one address a reset mail goes to out of a free-form account field, and builds the
 * mail's full text. The two exported functions share no state. The recipient goes into the To
 * header unchanged, so it must already be a bare address, as mail_address returns it; only the
 * user name is filtered while the text is built.
 */
#include "mail/reset_mail.hpp"

#include <ctime>

namespace hexbuster::mail {
namespace {

// RFC 5322's date, in UTC.
std::string mail_date() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // Fills the caller's own struct, unlike gmtime, so concurrent calls share no buffer.
    gmtime_r(&now, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return text;
}

// The name as the mail's text shows it: control characters (from accounts older than the
// name rules) left out.
std::string printable(std::string_view text) {
    std::string shown;
    // The cast matters where char is signed: bytes from 0x80 up would be negative and dropped,
    // breaking UTF-8 names.
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) shown += c;
    return shown;
}

}  // namespace

std::optional<std::string> mail_address(std::string_view email_field) {
    constexpr std::string_view spaces = " \t";
    std::size_t start = 0;
    while (start < email_field.size()) {
        start = email_field.find_first_not_of(spaces, start);
        if (start == std::string_view::npos) break;
        auto end = email_field.find_first_of(spaces, start);
        if (end == std::string_view::npos) end = email_field.size();
        auto word = email_field.substr(start, end - start);
        // Moves on before the `continue` below, or a word without "@" would be looked at forever.
        start = end;
        if (word.find('@') == std::string_view::npos) continue;
        while (!word.empty() &&
               std::string_view("<([\"'").find(word.front()) != std::string_view::npos)
            word.remove_prefix(1);
        while (!word.empty() &&
               std::string_view(">)]\"',;:.").find(word.back()) != std::string_view::npos)
            word.remove_suffix(1);
        for (const char c : word)
            if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f || c == '<' || c == '>')
                return std::nullopt;
        // Neither strip set holds "@", so the word is not empty here and size() - 1 cannot wrap.
        if (word.find('@') == 0 || word.find('@') == word.size() - 1) return std::nullopt;
        return std::string(word);
    }
    return std::nullopt;
}

std::string reset_message(const std::string& from, const std::string& to, std::string_view username,
                          const std::string& link) {
    // The empty line ends the headers. 8bit is declared because the name may carry UTF-8 bytes.
    return "From: hexBuster <" + from + ">\r\n" + "To: <" + to + ">\r\n" +
           "Subject: Reset your hexBuster password\r\n" + "Date: " + mail_date() + "\r\n" +
           "MIME-Version: 1.0\r\n" + "Content-Type: text/plain; charset=utf-8\r\n" +
           "Content-Transfer-Encoding: 8bit\r\n" + "\r\n" +
           "Someone asked to reset the password of the hexBuster account \"" + printable(username) +
           "\".\r\n\r\n" +
           "To choose a new password, open this link within 30 minutes. It works once:\r\n\r\n" +
           link + "\r\n\r\n" +
           "If you did not ask for this, ignore this mail: your password stays as it is.\r\n";
}

}  // namespace hexbuster::mail
