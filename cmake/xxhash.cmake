# XXH3, for the digest at a trace's end, as the one target `vandrel::xxhash`:
# header-only (XXH_INLINE_ALL), so that no program loads another shared
# library at start-up for it. Debian's libxxhash-dev has the header; the
# Windows cross builds take a copy of it (debian_third_party.cmake), since
# /usr/include itself is not theirs; Visual Studio takes vcpkg's.
include_guard(GLOBAL)

add_library(vandrel_xxhash INTERFACE)
target_compile_definitions(vandrel_xxhash INTERFACE XXH_INLINE_ALL)
if(MINGW OR VANDREL_MSVC_CROSS)
  target_include_directories(vandrel_xxhash SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/third_party/include)
elseif(MSVC)
  find_package(xxHash CONFIG REQUIRED)
  target_link_libraries(vandrel_xxhash INTERFACE xxHash::xxhash)
elseif(NOT EXISTS /usr/include/xxhash.h)
  message(FATAL_ERROR "/usr/include/xxhash.h is missing: install Debian's libxxhash-dev (scripts/install-deps base)")
endif()
add_library(vandrel::xxhash ALIAS vandrel_xxhash)
