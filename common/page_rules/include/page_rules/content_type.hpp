#pragma once

#include <span>
#include <string_view>

namespace hexbuster::page_rules {

// The type a page file is served with: from its leading bytes when they carry a known binary
// signature (never for ".svg"), else from the text after the last "." of the requested path (the
// whole path when it has no dot); anything unknown is served as a document. The table is
// content_types.json; the answer views one of its types as a string literal.
std::string_view content_type_for(std::string_view requested_path,
                                  std::span<const unsigned char> data);

}  // namespace hexbuster::page_rules
