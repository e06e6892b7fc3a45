#pragma once
#include <memory>
#include <string_view>

#include "storage/store.hpp"

namespace hexbuster::storage {

// "sqlite:PATH" or "postgresql://…" (also "postgres://…"); creates or migrates the schema.
// Throws StoreError with a clear message for anything else or when the database cannot be opened.
std::unique_ptr<Store> open_store(std::string_view database_url);

}  // namespace hexbuster::storage
