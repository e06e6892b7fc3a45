/*
 * Checks the counts of the framing fields first and the transfer coding last, answering with the
 * first rule broken.
 */
#include "http/request_framing.hpp"

#include <algorithm>
#include <cctype>

#include "http/header_text.hpp"

namespace hexbuster::http {
namespace {

bool is_chunked(std::string_view value) {
    constexpr std::string_view chunked = "chunked";
    value = trim_whitespace(value);
    // The four-iterator form compares lengths too: "Chunked" passes, "gzip, chunked" does not. The
    // cast matters because tolower is undefined for a negative char.
    return std::equal(
        value.begin(), value.end(), chunked.begin(), chunked.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

std::optional<std::string> framing_problem(const Framing& framing) {
    if (framing.version == 11 && framing.hosts.size() != 1)
        return "an HTTP/1.1 request names exactly one Host";
    if (framing.version != 11 && framing.hosts.size() > 1) return "more than one Host";
    if (framing.lengths.size() > 1) return "more than one Content-Length";
    // Most of what follows concerns Transfer-Encoding alone. Past this line the list holds at
    // least one entry, which front() below relies on.
    if (framing.encodings.empty()) return std::nullopt;
    if (framing.version != 11) return "Transfer-Encoding needs HTTP/1.1";
    if (framing.encodings.size() != 1 || !is_chunked(framing.encodings.front()))
        return "the only transfer encoding accepted is chunked";
    if (!framing.lengths.empty()) return "Content-Length and Transfer-Encoding together";
    return std::nullopt;
}

}  // namespace hexbuster::http
