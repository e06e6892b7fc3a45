#include "net/url_scope.hpp"

namespace hexbuster::net {

bool is_under(std::string_view base, std::string_view url) {
    return url.size() > base.size() && url.starts_with(base) && url[base.size()] == '/';
}

}  // namespace hexbuster::net
