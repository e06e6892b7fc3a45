# The list of passwords new accounts may not use: Debian's john-data list of the passwords most
# often seen (ordered by how often), compiled in as bytes so the server reads no file at run time.
set(HEXBUSTER_COMMON_PASSWORDS "/usr/share/john/password.lst" CACHE FILEPATH
    "The common-password list compiled into the server (one per line, from john-data)")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${HEXBUSTER_COMMON_PASSWORDS}")
set(HEXBUSTER_COMMON_PASSWORDS_SOURCE "${CMAKE_CURRENT_BINARY_DIR}/generated/common_password_list.cpp")
set(LIST "${HEXBUSTER_COMMON_PASSWORDS}")
set(OUTPUT "${HEXBUSTER_COMMON_PASSWORDS_SOURCE}")
include(${CMAKE_CURRENT_LIST_DIR}/common_password_list.cmake)
