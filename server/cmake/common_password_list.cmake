# Writes OUTPUT, a C++ source holding the common-password list LIST as bytes (one password a line,
# as john-data ships it). Included by CommonPasswords.cmake, or run on its own:
#   cmake -DLIST=/usr/share/john/password.lst -DOUTPUT=common_password_list.cpp -P common_password_list.cmake
if(CMAKE_SCRIPT_MODE_FILE)
    cmake_minimum_required(VERSION 3.25)  # the build's policies, when run on its own
endif()
if(NOT EXISTS "${LIST}")
    message(FATAL_ERROR "The common-password list ${LIST} is missing: "
                        "install the Debian package john-data (`make setup` does).")
endif()
file(READ "${LIST}" hexbuster_password_list_hex HEX)
string(REGEX REPLACE "(..)" "0x\\1," hexbuster_password_list_bytes "${hexbuster_password_list_hex}")
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT
"// Generated from @LIST@.
#include <cstddef>
#include <string_view>

namespace hexbuster::accounts::detail {
namespace {
constexpr unsigned char bytes[] = {@hexbuster_password_list_bytes@};
}  // namespace
std::string_view common_password_list() {
    return {reinterpret_cast<const char*>(bytes), sizeof bytes};
}
}  // namespace hexbuster::accounts::detail
" @ONLY)
