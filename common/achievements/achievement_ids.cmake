# Writes the C++ header of the achievement ids from the achievement table: one constant per
# achievement, their count and the range check. The server keeps its counts at index id - 1 and
# its databases allow 1 to the count, so the table must number its entries 1, 2, 3… in order.
# Run at build time: cmake -DTABLE=achievements.json -DOUTPUT=.../achievement_ids.hpp -P achievement_ids.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/GeneratedFile.cmake)

file(READ "${TABLE}" table)
string(JSON count ERROR_VARIABLE problem LENGTH "${table}" achievements)
if(problem)
    message(FATAL_ERROR "${TABLE}: no list \"achievements\" (${problem})")
endif()
if(count EQUAL 0)
    message(FATAL_ERROR "${TABLE}: the list \"achievements\" is empty")
endif()

set(constants "")
set(names "")
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
    math(EXPR expected_id "${index} + 1")
    string(JSON id_type ERROR_VARIABLE problem TYPE "${table}" achievements ${index} id)
    string(JSON id ERROR_VARIABLE problem GET "${table}" achievements ${index} id)
    if(problem OR NOT id_type STREQUAL "NUMBER" OR NOT id STREQUAL "${expected_id}")
        message(FATAL_ERROR "${TABLE}: entry ${expected_id} must have \"id\": ${expected_id}")
    endif()
    string(JSON name ERROR_VARIABLE problem GET "${table}" achievements ${index} name)
    if(problem OR NOT name MATCHES "^[a-z][a-z0-9_]*$")
        message(FATAL_ERROR "${TABLE}: achievement ${id} needs a \"name\" in lower_snake_case")
    endif()
    if(name IN_LIST names)
        message(FATAL_ERROR "${TABLE}: the name ${name} is given twice")
    endif()
    list(APPEND names ${name})
    string(APPEND constants "inline constexpr std::uint32_t ${name} = ${id};\n")
endforeach()

set(content "// Generated from common/achievements/achievements.json by achievement_ids.cmake;
// do not edit.
#pragma once

#include <cstdint>

namespace hexbuster::achievements {

${constants}
/// Ids run from 1 to count.
inline constexpr std::uint32_t count = ${count};

constexpr bool is_id(std::uint64_t value) {
    return value >= 1 && value <= count;
}

}  // namespace hexbuster::achievements
")

hexbuster_write_generated("${OUTPUT}" "${content}")
