# The pure rules of serving the page set, shared by the desktop host's page scheme and the
# backend's browser edition: request path to file with its fallbacks, percent-decoding and content
# types. No toolkit, network or compression library: either side links it without the other's.
include_guard(GLOBAL)

set(_pages "${CMAKE_CURRENT_LIST_DIR}/../host/src/pages")
add_library(hexbuster_page_paths STATIC
    "${_pages}/content_type.cpp"
    "${_pages}/percent_decode.cpp"
    "${_pages}/request_path.cpp")
target_include_directories(hexbuster_page_paths PUBLIC "${CMAKE_CURRENT_LIST_DIR}/../host/src")
unset(_pages)
