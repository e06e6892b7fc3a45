# The list of passwords new accounts may not use: Debian's john-data list of the passwords most
# often seen (ordered by how often), compiled in as bytes so the server reads no file at run time.
set(HEXBUSTER_COMMON_PASSWORDS "/usr/share/john/password.lst" CACHE FILEPATH
    "The common-password list compiled into the server (one per line, from john-data)")
if(NOT EXISTS "${HEXBUSTER_COMMON_PASSWORDS}")
    message(FATAL_ERROR "The common-password list ${HEXBUSTER_COMMON_PASSWORDS} is missing: "
                        "install the Debian package john-data (`make setup` does).")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${HEXBUSTER_COMMON_PASSWORDS}")
file(READ "${HEXBUSTER_COMMON_PASSWORDS}" hexbuster_password_list_hex HEX)
string(REGEX REPLACE "(..)" "0x\\1," hexbuster_password_list_bytes "${hexbuster_password_list_hex}")
set(HEXBUSTER_COMMON_PASSWORDS_SOURCE "${CMAKE_CURRENT_BINARY_DIR}/generated/common_password_list.cpp")
file(CONFIGURE OUTPUT "${HEXBUSTER_COMMON_PASSWORDS_SOURCE}" CONTENT
"// Generated from @HEXBUSTER_COMMON_PASSWORDS@ at configure time.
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
