# Tests of the PE files themselves, read with the mingw-w64 binutils (any PE
# file, whichever compiler made it) and, for the MSVC-ABI build, llvm-readobj.
find_program(VANDREL_PE_OBJDUMP NAMES x86_64-w64-mingw32-objdump)
find_program(VANDREL_PE_WINDRES NAMES x86_64-w64-mingw32-windres)
if(NOT VANDREL_PE_OBJDUMP OR NOT VANDREL_PE_WINDRES)
  message(WARNING "x86_64-w64-mingw32-objdump or -windres not found: the PE file tests are not registered")
  return()
endif()
if(NOT MINGW)
  find_program(VANDREL_PE_READOBJ NAMES llvm-readobj HINTS ${VANDREL_LLVM_BIN} /usr/lib/llvm-16/bin)
endif()

set(_check_pe ${CMAKE_CURRENT_LIST_DIR}/check_pe.cmake)
function(vandrel_add_pe_test name target check)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DPE_FILE=$<TARGET_FILE:${target}> -DCHECK=${check}
            -DOBJDUMP=${VANDREL_PE_OBJDUMP} -DWINDRES=${VANDREL_PE_WINDRES} -DREADOBJ=${VANDREL_PE_READOBJ}
            ${ARGN} -P ${_check_pe})
endfunction()

# What the host finds by name: the three plain names and the clock seam for
# hosts that simulate time (all extern "C", so undecorated), and the members of
# the exported plugin base class under the compiler's C++ name mangling.
if(MINGW)
  # GCC's mangling: complete- and base-object constructor and destructor
  # variants, the virtual table and the type information.
  set(_plugin_exports
    getPlugin deleteMe exports vandrelUseClock
    _ZN9TrovekMod6Plugin15TrovekModPluginC1Ev _ZN9TrovekMod6Plugin15TrovekModPluginC2Ev
    _ZN9TrovekMod6Plugin15TrovekModPluginC1ERKS1_ _ZN9TrovekMod6Plugin15TrovekModPluginC2ERKS1_
    _ZN9TrovekMod6Plugin15TrovekModPluginC1EOS1_ _ZN9TrovekMod6Plugin15TrovekModPluginC2EOS1_
    _ZN9TrovekMod6Plugin15TrovekModPluginD1Ev _ZN9TrovekMod6Plugin15TrovekModPluginD2Ev
    _ZN9TrovekMod6Plugin15TrovekModPluginaSERKS1_ _ZN9TrovekMod6Plugin15TrovekModPluginaSEOS1_
    _ZN9TrovekMod6Plugin15TrovekModPlugin6onLoadEv _ZN9TrovekMod6Plugin15TrovekModPlugin8onUnloadEv
    _ZTVN9TrovekMod6Plugin15TrovekModPluginE _ZTIN9TrovekMod6Plugin15TrovekModPluginE)
  # Windows' own DLLs only (the C runtime msvcrt.dll is one): no
  # libstdc++-6.dll, libgcc_s_seh-1.dll or libwinpthread-1.dll to carry along.
  set(_runtime_dlls KERNEL32.dll msvcrt.dll)
  set(_plugin_requires pluginsdk.dll)
else()
  # MSVC's mangling (what a host built with Visual Studio links against):
  # one constructor and destructor each, the virtual table (??_7), and no
  # type information (MSVC's RTTI is not exported).
  set(_plugin_exports
    getPlugin deleteMe exports vandrelUseClock
    ??0TrovekModPlugin@Plugin@TrovekMod@@QEAA@XZ
    ??0TrovekModPlugin@Plugin@TrovekMod@@QEAA@AEBV012@@Z
    ??0TrovekModPlugin@Plugin@TrovekMod@@QEAA@$$QEAV012@@Z
    ??1TrovekModPlugin@Plugin@TrovekMod@@QEAA@XZ
    ??4TrovekModPlugin@Plugin@TrovekMod@@QEAAAEAV012@AEBV012@@Z
    ??4TrovekModPlugin@Plugin@TrovekMod@@QEAAAEAV012@$$QEAV012@@Z
    ?onLoad@TrovekModPlugin@Plugin@TrovekMod@@UEAAXXZ
    ?onUnload@TrovekModPlugin@Plugin@TrovekMod@@UEAAXXZ
    ??_7TrovekModPlugin@Plugin@TrovekMod@@6B@)
  # The Visual C++ runtime set and Windows' kernel, nothing else: the plugin
  # runs against the vcruntime140/msvcp140/UCRT a host's process already has.
  set(_runtime_dlls KERNEL32.dll vcruntime140.dll msvcp140.dll ucrtbase.dll)
  set(_plugin_requires ${_runtime_dlls} pluginsdk.dll)
endif()
list(JOIN _plugin_exports "|" _plugin_exports)
list(JOIN _runtime_dlls "|" _runtime_dlls)
list(JOIN _plugin_requires "|" _plugin_requires)

vandrel_add_pe_test(pe_plugin_exports Vandrel exports "-DEXPECTED=${_plugin_exports}")
vandrel_add_pe_test(pe_plugin_imports Vandrel imports
  "-DALLOWED=${_runtime_dlls}|pluginsdk.dll" "-DREQUIRED=${_plugin_requires}")
vandrel_add_pe_test(pe_sdk_imports pluginsdk imports "-DALLOWED=${_runtime_dlls}")
vandrel_add_pe_test(pe_host_check_imports vandrel-host-check imports
  "-DALLOWED=${_runtime_dlls}|VERSION.dll|pluginsdk.dll" -DREQUIRED=pluginsdk.dll)

# The MSVC-ABI build is hardened like a Visual Studio release build: also
# Control Flow Guard, and a load configuration that names the /GS cookie.
set(_extra_flags)
if(NOT MINGW)
  set(_extra_flags -DEXTRA_FLAGS=GUARD_CF=0x4000)
endif()
foreach(target IN ITEMS Vandrel pluginsdk vandrel-host-check)
  string(REPLACE "vandrel-host-check" "host_check" name ${target})
  string(REPLACE "Vandrel" "plugin" name ${name})
  string(REPLACE "pluginsdk" "sdk" name ${name})
  vandrel_add_pe_test(pe_${name}_flags ${target} flags ${_extra_flags})
  if(NOT MINGW AND VANDREL_PE_READOBJ)
    vandrel_add_pe_test(pe_${name}_load_config ${target} loadconfig)
  endif()
endforeach()

vandrel_add_pe_test(pe_plugin_version Vandrel version
  "-DFIXED=${PROJECT_VERSION_MAJOR}, ${PROJECT_VERSION_MINOR}, ${PROJECT_VERSION_PATCH}, ${PROJECT_VERSION_TWEAK}"
  "-DEXPECTED=FileVersion=${PROJECT_VERSION}|ProductVersion=${PROJECT_VERSION}|FileDescription=${PROJECT_DESCRIPTION}|InternalName=Vandrel.dll|OriginalFilename=Vandrel.dll")

# The shipped DLL is the same bytes whichever folder it was built in
# (cmake/msvc_reproducible.cmake): none of this build's folders in it, no
# build time, the linker's stamp a hash of the image. Read with Debian's
# Python, whose python3-pefile and python3-xxhash do the reading.
if(VANDREL_MSVC_CROSS)
  add_test(NAME pe_plugin_reproducible
    COMMAND ${VANDREL_DEBIAN_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_reproducible.py $<TARGET_FILE:Vandrel>
            --build-folder ${PROJECT_SOURCE_DIR} --build-folder ${PROJECT_BINARY_DIR}
            --build-folder ${VANDREL_MSVC_STL_DIR})
endif()
