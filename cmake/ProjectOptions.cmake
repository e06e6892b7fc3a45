# Compiler settings shared by every C++ piece; each piece's CMakeLists includes this so it can
# also be configured on its own (cmake -S host -B build/host).
include_guard(GLOBAL)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

# A compiler cache when the machine has one (scripts/setup installs it): `make test` builds the same
# sources plainly and under two sanitizers, on every fresh clone. Paths are hashed relative to the
# source tree and debug builds do not hash the working directory, so clones in other folders share
# the cache. A launcher given on the command line is kept.
find_program(HEXBUSTER_CCACHE ccache)
if(HEXBUSTER_CCACHE AND NOT EMSCRIPTEN AND NOT DEFINED CMAKE_CXX_COMPILER_LAUNCHER)
    set(ccache_launcher env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${HEXBUSTER_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${ccache_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${ccache_launcher})
endif()

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
# Off on a developer's machine, on in CI (scripts/build turns it on when CI is set): the build stays
# at zero warnings.
option(HEXBUSTER_WARNINGS_AS_ERRORS "Fail the build on any compiler warning" OFF)
if(HEXBUSTER_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
endif()

option(HEXBUSTER_BENCHMARKS "Build the benchmarks" ON)

# The asan and tsan presets: the tests built with sanitizers, lightly optimised so they stay quick,
# assertions on, and the first finding fails the test.
set(HEXBUSTER_SANITIZERS "" CACHE STRING
    "Sanitizers to build with, as -fsanitize takes them (address,undefined or thread); empty for none")
if(HEXBUSTER_SANITIZERS)
    add_compile_options(-fsanitize=${HEXBUSTER_SANITIZERS} -fno-sanitize-recover=all
                        -fno-omit-frame-pointer -O1)
    add_link_options(-fsanitize=${HEXBUSTER_SANITIZERS})
    # GCC's flow analysis of the instrumented code reports libstdc++'s own std::regex states as
    # maybe uninitialized; the plain build keeps that warning for our code.
    add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
endif()
