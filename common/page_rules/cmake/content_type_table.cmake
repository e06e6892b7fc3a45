# Writes the C++ source of the content-type table (src/content_type_table.hpp declares it) from
# content_types.json, the one table that the JavaScript test servers read as well. Fails with the
# offending entry on anything the format does not allow (README.md describes it).
# Run at build time: cmake -DTABLE=.../content_types.json -DOUTPUT=... -P content_type_table.cmake
cmake_minimum_required(VERSION 3.25)

file(READ "${TABLE}" json)
get_filename_component(table_name "${TABLE}" NAME)

function(fail message)
    message(FATAL_ERROR "${table_name}: ${message}")
endfunction()

# json(<out> <what, for the error> GET|LENGTH|MEMBER <member path...>): a member's value, its
# length, or a member's name, or a clear failure.
function(json out what mode)
    string(JSON value ERROR_VARIABLE error ${mode} "${json}" ${ARGN})
    if(error)
        fail("${what}: ${error}")
    endif()
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# A MIME type: a token, "/", a token; nothing that would need escaping in a C++ literal.
function(check_type type what)
    if(NOT type MATCHES "^[a-z0-9.+-]+/[a-z0-9.+-]+$")
        fail("${what}: \"${type}\" is not a content type")
    endif()
endfunction()

# An extension names one type: a server that types files by name alone must not have to choose.
set(seen_extensions "")
macro(check_extension extension)
    if(NOT "${extension}" MATCHES "^[a-z0-9]+$")
        fail("extension \"${extension}\": only lower-case letters and digits")
    endif()
    if("${extension}" IN_LIST seen_extensions)
        fail("extension \"${extension}\" is listed twice")
    endif()
    list(APPEND seen_extensions "${extension}")
endmacro()

# hex_bytes(<out literal> <out count> <what> <"89 50 4E ...">): the bytes as a C++ string literal.
function(hex_bytes out_literal out_count what hex)
    string(REPLACE " " "" digits "${hex}")
    string(LENGTH "${digits}" length)
    math(EXPR odd "${length} % 2")
    if(length EQUAL 0 OR odd OR NOT digits MATCHES "^[0-9A-Fa-f]+$")
        fail("${what}: \"${hex}\" is not a list of hex bytes")
    endif()
    string(REGEX REPLACE "([0-9A-Fa-f][0-9A-Fa-f])" "\\\\x\\1" literal "${digits}")
    math(EXPR count "${length} / 2")
    set(${out_literal} "${literal}" PARENT_SCOPE)
    set(${out_count} "${count}" PARENT_SCOPE)
endfunction()

set(patterns "")
set(signatures "")
set(pattern_index 0)
json(signature_count "signatures" LENGTH signatures)
math(EXPR last_signature "${signature_count} - 1")
foreach(s RANGE ${last_signature})
    json(type "signature ${s}" GET signatures ${s} type)
    check_type("${type}" "signature ${s}")
    json(start_count "signature ${s} (${type})" LENGTH signatures ${s} starts)
    if(start_count EQUAL 0)
        fail("signature ${s} (${type}): no starts")
    endif()
    math(EXPR last_start "${start_count} - 1")
    foreach(a RANGE ${last_start})
        set(what "signature ${s} (${type}), start ${a}")
        json(part_count "${what}" LENGTH signatures ${s} starts ${a})
        if(part_count EQUAL 0)
            fail("${what}: no bytes to match")
        endif()
        math(EXPR last_part "${part_count} - 1")
        set(parts "")
        foreach(p RANGE ${last_part})
            set(part_path signatures ${s} starts ${a} ${p})
            string(JSON at ERROR_VARIABLE no_at GET "${json}" ${part_path} at)
            if(no_at)
                set(at 0)
            elseif(NOT at MATCHES "^[0-9]+$")
                fail("${what}: \"at\" is ${at}, not a byte offset")
            endif()
            string(JSON text ERROR_VARIABLE no_text GET "${json}" ${part_path} text)
            string(JSON hex ERROR_VARIABLE no_hex GET "${json}" ${part_path} hex)
            if(NOT no_text AND no_hex)
                if(NOT text MATCHES "^[ -~]+$" OR text MATCHES "[\"\\\\]")
                    fail("${what}: \"${text}\" is not printable ASCII without quote or backslash")
                endif()
                set(bytes "\"${text}\"")
                set(mask "{}")
            elseif(no_text AND NOT no_hex)
                hex_bytes(literal count "${what}" "${hex}")
                set(bytes "std::string_view(\"${literal}\", ${count})")
                string(JSON mask_hex ERROR_VARIABLE no_mask GET "${json}" ${part_path} mask)
                if(no_mask)
                    set(mask "{}")
                else()
                    hex_bytes(mask_literal mask_count "${what}, mask" "${mask_hex}")
                    if(NOT mask_count EQUAL count)
                        fail("${what}: the mask is not as long as the bytes")
                    endif()
                    set(mask "std::string_view(\"${mask_literal}\", ${mask_count})")
                endif()
            else()
                fail("${what}: give the bytes as \"text\" or as \"hex\", one of them")
            endif()
            string(APPEND parts "    {${at}, ${bytes}, ${mask}},\n")
        endforeach()
        string(APPEND patterns "constexpr BytePattern start_${pattern_index}[] = {\n${parts}};\n")
        string(APPEND signatures "    {\"${type}\", start_${pattern_index}},\n")
        math(EXPR pattern_index "${pattern_index} + 1")
    endforeach()
    # The extensions are for servers that type files by name alone; checked here all the same.
    json(extension_count "signature ${s} (${type}), extensions" LENGTH signatures ${s} extensions)
    math(EXPR last_extension "${extension_count} - 1")
    foreach(e RANGE ${last_extension})
        json(extension "signature ${s} (${type}), extensions" GET signatures ${s} extensions ${e})
        check_extension("${extension}")
    endforeach()
endforeach()

set(extensions "")
json(extension_count "extensions" LENGTH extensions)
math(EXPR last_extension "${extension_count} - 1")
foreach(e RANGE ${last_extension})
    json(extension "extensions" MEMBER extensions ${e})
    json(type "extension ${extension}" GET extensions "${extension}")
    check_extension("${extension}")
    check_type("${type}" "extension ${extension}")
    string(APPEND extensions "    {\"${extension}\", \"${type}\"},\n")
endforeach()

json(otherwise "otherwise" GET otherwise)
check_type("${otherwise}" "otherwise")

set(content "// Generated from common/page_rules/${table_name} by content_type_table.cmake; do not edit.
#include \"content_type_table.hpp\"

namespace hexbuster::page_rules {
namespace {

${patterns}
constexpr Signature signature_list[] = {
${signatures}};

constexpr ExtensionType extension_list[] = {
${extensions}};

}  // namespace

const std::span<const Signature> kSignatures = signature_list;
const std::span<const ExtensionType> kTypesByExtension = extension_list;
const std::string_view kOtherwiseType = \"${otherwise}\";

}  // namespace hexbuster::page_rules
")

# Written only when it changes (file(CONFIGURE) compares), so an unchanged table rebuilds nothing;
# the content holds no @ and no variable references.
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${content}" @ONLY)
