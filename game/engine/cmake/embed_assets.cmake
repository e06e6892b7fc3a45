# Writes a C++ source holding every asset file as a byte array, keyed by its path relative to the
# asset folder. Run at build time: cmake -DASSET_DIR=... -DOUTPUT=... -P embed_assets.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/GeneratedFile.cmake)

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${ASSET_DIR}" "${ASSET_DIR}/*.png" "${ASSET_DIR}/*.ogg")
list(SORT files)

set(arrays "")
set(entries "")
set(index 0)
foreach(path IN LISTS files)
    file(READ "${ASSET_DIR}/${path}" hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
    string(APPEND arrays "alignas(4) const uint8_t asset_${index}[] = {\n${bytes}};\n")
    string(APPEND entries "    {\"${path}\", asset_${index}},\n")
    math(EXPR index "${index} + 1")
endforeach()

if(index EQUAL 0)
    set(table "const engine::EmbeddedAsset* const table = nullptr;\nconstexpr std::size_t table_size = 0;\n")
else()
    set(table "const engine::EmbeddedAsset table[] = {\n${entries}};\nconstexpr std::size_t table_size = std::size(table);\n")
endif()

set(content "// Generated from game/assets by embed_assets.cmake; do not edit.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include \"engine/embedded_assets.hpp\"

namespace {
${arrays}
${table}}  // namespace

std::span<const engine::EmbeddedAsset> engine::embedded_assets() { return {table, table_size}; }
")

hexbuster_write_generated("${OUTPUT}" "${content}")
