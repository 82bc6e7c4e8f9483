# Tests of the PE files themselves, with the mingw-w64 binutils (also usable
# from a Windows build when they are on PATH).
find_program(VANDREL_PE_OBJDUMP NAMES x86_64-w64-mingw32-objdump)
find_program(VANDREL_PE_WINDRES NAMES x86_64-w64-mingw32-windres)
if(NOT VANDREL_PE_OBJDUMP OR NOT VANDREL_PE_WINDRES)
  message(WARNING "x86_64-w64-mingw32-objdump or -windres not found: the PE file tests are not registered")
  return()
endif()

set(_check_pe ${CMAKE_CURRENT_LIST_DIR}/check_pe.cmake)
function(vandrel_add_pe_test name target check)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DPE_FILE=$<TARGET_FILE:${target}> -DCHECK=${check}
            -DOBJDUMP=${VANDREL_PE_OBJDUMP} -DWINDRES=${VANDREL_PE_WINDRES} ${ARGN} -P ${_check_pe})
endfunction()

# What the host finds by name: the three plain names, the clock seam for hosts
# that simulate time, and the members of the exported plugin base class
# (under GCC's mangling: complete- and base-object constructor and destructor
# variants, the virtual table and the type information).
set(_plugin_exports
  getPlugin deleteMe exports vandrelUseClock
  _ZN9TrovekMod6Plugin15TrovekModPluginC1Ev _ZN9TrovekMod6Plugin15TrovekModPluginC2Ev
  _ZN9TrovekMod6Plugin15TrovekModPluginC1ERKS1_ _ZN9TrovekMod6Plugin15TrovekModPluginC2ERKS1_
  _ZN9TrovekMod6Plugin15TrovekModPluginC1EOS1_ _ZN9TrovekMod6Plugin15TrovekModPluginC2EOS1_
  _ZN9TrovekMod6Plugin15TrovekModPluginD1Ev _ZN9TrovekMod6Plugin15TrovekModPluginD2Ev
  _ZN9TrovekMod6Plugin15TrovekModPluginaSERKS1_ _ZN9TrovekMod6Plugin15TrovekModPluginaSEOS1_
  _ZN9TrovekMod6Plugin15TrovekModPlugin6onLoadEv _ZN9TrovekMod6Plugin15TrovekModPlugin8onUnloadEv
  _ZTVN9TrovekMod6Plugin15TrovekModPluginE _ZTIN9TrovekMod6Plugin15TrovekModPluginE)
list(JOIN _plugin_exports "|" _plugin_exports)
vandrel_add_pe_test(pe_plugin_exports Vandrel exports "-DEXPECTED=${_plugin_exports}")

# Windows' own DLLs only (the C runtime msvcrt.dll is one), plus the host's
# SDK for the plugin and the programs: no libstdc++-6.dll, libgcc_s_seh-1.dll
# or libwinpthread-1.dll to carry along.
set(_system_dlls KERNEL32.dll msvcrt.dll)
list(JOIN _system_dlls "|" _system_dlls)
vandrel_add_pe_test(pe_plugin_imports Vandrel imports
  "-DALLOWED=${_system_dlls}|pluginsdk.dll" -DREQUIRED=pluginsdk.dll)
vandrel_add_pe_test(pe_sdk_imports pluginsdk imports "-DALLOWED=${_system_dlls}")
vandrel_add_pe_test(pe_host_check_imports vandrel-host-check imports
  "-DALLOWED=${_system_dlls}|VERSION.dll|pluginsdk.dll" -DREQUIRED=pluginsdk.dll)

vandrel_add_pe_test(pe_plugin_flags Vandrel flags)
vandrel_add_pe_test(pe_sdk_flags pluginsdk flags)
vandrel_add_pe_test(pe_host_check_flags vandrel-host-check flags)

vandrel_add_pe_test(pe_plugin_version Vandrel version
  "-DFIXED=1, 0, 0, 79"
  "-DEXPECTED=FileVersion=1.0.0.79|ProductVersion=1.0.0.79|FileDescription=Rapid-fire drill to practice saves and reflexes|InternalName=Vandrel.dll|OriginalFilename=Vandrel.dll")
