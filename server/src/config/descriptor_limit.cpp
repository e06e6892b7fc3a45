/*
 * Lifts the soft RLIMIT_NOFILE to the hard limit, a step that needs no privilege.
 */
#include "config/descriptor_limit.hpp"

#include <sys/resource.h>

namespace hexbuster::config {

std::size_t raise_descriptor_limit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        // When the raise is refused, the old soft limit stays in `limit` and is returned.
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return static_cast<std::size_t>(limit.rlim_cur);
}

}  // namespace hexbuster::config
