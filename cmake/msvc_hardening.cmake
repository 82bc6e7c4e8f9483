# Hardening for every MSVC-ABI build (Visual Studio, and the clang-cl cross
# build, which runs it on every `make test`), as in a Visual Studio release
# build: stack cookies (/GS), Control Flow Guard (/guard:cf, its checks
# compiled in and its tables linked), ASLR with high-entropy addresses, NX.
include_guard(GLOBAL)

add_compile_options(/GS /guard:cf)
add_link_options(/DYNAMICBASE /HIGHENTROPYVA /NXCOMPAT /GUARD:CF)
