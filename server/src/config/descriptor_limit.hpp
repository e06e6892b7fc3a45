#pragma once
#include <cstddef>

namespace hexbuster::config {

// Raises this process's soft limit on open descriptors to its hard limit and answers the limit
// now in force.
std::size_t raise_descriptor_limit();

}  // namespace hexbuster::config
