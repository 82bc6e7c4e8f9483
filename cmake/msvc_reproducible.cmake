# Reproducible MSVC-ABI binaries: the same commit built in any folder gives the
# same bytes, so a player (or a host's reviewers) can rebuild a released DLL
# and compare it with the one they downloaded.
#  - /Brepro: the linker stamps the PE header (and the debug directory) with a
#    hash of the image instead of the time, and the compiler leaves the time
#    out of its objects.
#  - clang-cl: every absolute folder a build reads from is mapped to a fixed
#    name in what the compiler writes (__FILE__, debug information), the
#    standard reproducible-builds way. The longest matching prefix wins, so
#    the build folder keeps its own name even inside the source folder.
# Nothing here may use __DATE__ or __TIME__; a test of the Windows tree reads
# the shipped DLL for paths, dates and the header's stamp.
include_guard(GLOBAL)

add_compile_options(/Brepro)
add_link_options(/Brepro)

# Maps an absolute folder to a fixed name in what the compiler writes, under
# the name the build uses and, where a symbolic link leads there, the real one.
function(vandrel_map_path_prefix dir name)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    get_filename_component(real "${dir}" REALPATH)
    set(paths "${dir}" "${real}")
    list(REMOVE_DUPLICATES paths)
    foreach(path IN LISTS paths)
      add_compile_options("/clang:-ffile-prefix-map=${path}=${name}")
    endforeach()
  endif()
endfunction()

vandrel_map_path_prefix(${PROJECT_SOURCE_DIR} vandrel)
vandrel_map_path_prefix(${PROJECT_BINARY_DIR} vandrel-build)
