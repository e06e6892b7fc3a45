#pragma once
// The content-type table, generated at build time from content_types.json (cmake/
// content_type_table.cmake), which the JavaScript test servers read as well.

#include <cstddef>
#include <span>
#include <string_view>

namespace hexbuster::page_rules {

// Bytes a file holds at an offset; where a mask is given (as long as the bytes), only the bits
// set in it are compared.
struct BytePattern {
    std::size_t at;
    std::string_view bytes;
    std::string_view mask;
};

// A binary format recognised by its leading bytes: every pattern matches.
struct Signature {
    std::string_view type;
    std::span<const BytePattern> patterns;
};

struct ExtensionType {
    std::string_view extension;
    std::string_view type;
};

// In the table's order: the first signature that matches wins. The types are string literals.
extern const std::span<const Signature> kSignatures;
extern const std::span<const ExtensionType> kTypesByExtension;
extern const std::string_view kOtherwiseType;

}  // namespace hexbuster::page_rules
