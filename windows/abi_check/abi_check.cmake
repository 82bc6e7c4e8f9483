# The MSVC-ABI check: a probe DLL (the plugin's side) and a program (the
# host's side) that read the objects passing between them at Visual Studio's
# offsets and count which module frees what. Built where the compiler speaks
# the MSVC ABI (the clang-cl cross build; Visual Studio).
add_library(abi_probe SHARED ${CMAKE_CURRENT_LIST_DIR}/abi_probe.cpp)
target_compile_definitions(abi_probe PRIVATE ABI_PROBE_BUILD)

add_executable(vandrel-abi-check
  ${CMAKE_CURRENT_LIST_DIR}/abi_layout_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../host_check/plugin_path.cpp
)
target_include_directories(vandrel-abi-check PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/../host_check)
target_link_libraries(vandrel-abi-check PRIVATE abi_probe pluginsdk GTest::gtest_main)
add_dependencies(vandrel-abi-check Vandrel)
set_target_properties(abi_probe vandrel-abi-check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VANDREL_WINDOWS_BIN})
