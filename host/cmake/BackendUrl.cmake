# The backend base URL is scheme://host[:port] with nothing after it. Plain http would send the
# session cookie and passwords in clear, so it is accepted only for a host on this machine.
function(hexbuster_check_backend_url url)
    set(pattern "^(https?)://([A-Za-z0-9.-]+|\\[[0-9A-Fa-f:.]+\\])(:[0-9]+)?$")
    if(NOT url MATCHES "${pattern}")
        message(FATAL_ERROR "HEXBUSTER_BACKEND_URL \"${url}\" must be scheme://host[:port] "
                            "with no path, query or trailing \"/\"")
    endif()
    set(scheme "${CMAKE_MATCH_1}")
    string(TOLOWER "${CMAKE_MATCH_2}" host)
    if(scheme STREQUAL "http" AND NOT (host STREQUAL "localhost" OR host STREQUAL "[::1]"
                                       OR host MATCHES "^127\\.[0-9]+\\.[0-9]+\\.[0-9]+$"))
        message(FATAL_ERROR "HEXBUSTER_BACKEND_URL \"${url}\": plain http is allowed only for a "
                            "loopback host (localhost, 127.x.x.x, [::1]); use https")
    endif()
endfunction()
