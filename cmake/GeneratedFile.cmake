# For the generators the build runs as scripts (cmake -P): a generated file is written only when its
# contents change, so an unchanged input rebuilds nothing that depends on it.
include_guard(GLOBAL)

function(hexbuster_write_generated path content)
    set(previous "")
    if(EXISTS "${path}")
        file(READ "${path}" previous)
    endif()
    if(NOT "${previous}" STREQUAL "${content}")
        file(WRITE "${path}" "${content}")
    endif()
endfunction()
