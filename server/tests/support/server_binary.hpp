#pragma once
// The hexbuster-server the tests start. Only server_binary.cpp is compiled with its path: a path
// in a compile definition differs in every clone, and on every test source it would keep the
// compiler cache from serving that source.

namespace hexbuster::testing {

extern const char* const server_binary;

}  // namespace hexbuster::testing
