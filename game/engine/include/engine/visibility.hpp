#pragma once
#include <cstdint>

namespace engine {

/// Entities without a Visibility, or with Inherited (there is no hierarchy), are drawn.
enum class Visibility : uint8_t { Inherited, Visible, Hidden };

}  // namespace engine
