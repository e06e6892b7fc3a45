#pragma once
// The framing fields of a Beast request header, for framing_problem. Included only where Beast
// already is (the listener and its fuzzer).

#include <boost/beast/http/field.hpp>
#include <string_view>

#include "http/request_framing.hpp"

namespace hexbuster::http {

template <typename Header>
Framing framing_of(const Header& header) {
    namespace bhttp = boost::beast::http;
    Framing framing;
    framing.version = header.version();
    for (const auto& field : header) {
        const std::string_view value(field.value().data(), field.value().size());
        if (field.name() == bhttp::field::host) framing.hosts.push_back(value);
        if (field.name() == bhttp::field::transfer_encoding) framing.encodings.push_back(value);
        if (field.name() == bhttp::field::content_length) framing.lengths.push_back(value);
    }
    return framing;
}

}  // namespace hexbuster::http
