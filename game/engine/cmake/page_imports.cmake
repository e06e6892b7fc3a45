# Writes, from the table of the functions the page supplies to the module (page_imports.json), their
# C++ declarations (HEADER) and the Emscripten JS library (LIBRARY) that tells the linker the page
# supplies exactly these: the module can then import nothing else. Fails on an entry it does not
# understand. Run at build time:
#   cmake -DTABLE=page_imports.json -DHEADER=.../page_imports.hpp -DLIBRARY=.../page_imports.js -P page_imports.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/GeneratedFile.cmake)

# A parameter as C++ declares it: one of the types a wasm import passes as a number, then a name.
set(parameter_pattern "^(uint32_t|float|const char\\*|const uint8_t\\*) [a-z][a-z_]*$")

file(READ "${TABLE}" table)
string(JSON count ERROR_VARIABLE problem LENGTH "${table}" imports)
if(problem OR count EQUAL 0)
    message(FATAL_ERROR "${TABLE}: no list \"imports\" with an entry")
endif()

set(declarations "")
set(library_entries "")
set(names "")
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
    string(JSON name ERROR_VARIABLE problem GET "${table}" imports ${index} import)
    if(problem OR NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
        message(FATAL_ERROR "${TABLE}: entry ${index} needs an \"import\" name")
    endif()
    if(name IN_LIST names)
        message(FATAL_ERROR "${TABLE}: the import ${name} is listed twice")
    endif()
    list(APPEND names ${name})
    string(JSON function ERROR_VARIABLE problem GET "${table}" imports ${index} function)
    if(problem OR NOT function MATCHES "^[a-z][a-z0-9_]*$")
        message(FATAL_ERROR "${TABLE}: ${name} needs a \"function\" name in lower_snake_case")
    endif()
    string(JSON parameter_count ERROR_VARIABLE problem LENGTH "${table}" imports ${index} parameters)
    if(problem)
        message(FATAL_ERROR "${TABLE}: ${name} needs a list of \"parameters\"")
    endif()
    set(parameters "")
    if(parameter_count GREATER 0)
        math(EXPR last_parameter "${parameter_count} - 1")
        foreach(parameter_index RANGE ${last_parameter})
            string(JSON parameter GET "${table}" imports ${index} parameters ${parameter_index})
            if(NOT parameter MATCHES "${parameter_pattern}")
                message(FATAL_ERROR "${TABLE}: ${name}: cannot read the parameter \"${parameter}\" "
                                    "(uint32_t, float, const char* or const uint8_t*, then a name)")
            endif()
            list(APPEND parameters "${parameter}")
        endforeach()
    endif()
    list(JOIN parameters ", " parameter_list)
    string(APPEND declarations "extern \"C\" __attribute__((import_module(\"env\"), import_name(\"${name}\")))
void ${function}(${parameter_list});
")
    string(APPEND library_entries "  ${name}: function () {},\n")
endforeach()

set(header "// Generated from game/engine/src/platform/web/page_imports.json by page_imports.cmake;
// do not edit. Functions the page supplies to the module (module \"env\"); game/loader/imports.ts
// implements them.
#pragma once

#include <cstdint>

${declarations}")

set(library "// Generated from game/engine/src/platform/web/page_imports.json by page_imports.cmake; do not edit.
// Tells Emscripten's linker which module imports the page supplies (game/loader/imports.ts); the
// bodies here are never used, since the module is instantiated by that loader.
mergeInto(LibraryManager.library, {
${library_entries}});
")

hexbuster_write_generated("${HEADER}" "${header}")
hexbuster_write_generated("${LIBRARY}" "${library}")
