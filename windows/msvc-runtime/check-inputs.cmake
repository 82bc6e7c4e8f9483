# Fails the configure step, naming what is missing, when an input of the
# MSVC-ABI build is not where the cache variables say: the standard library
# checkout, Wine's headers and DLLs, LLVM's tools.
include_guard(GLOBAL)

# What the build reads from the microsoft/STL checkout (the licence and its
# notice go into the player's archive).
set(VANDREL_MSVC_STL_FILES
  stl/inc/yvals_core.h stl/inc/xstring stl/inc/memory stl/inc/functional stl/inc/vector
  stl/src/asan_noop.cpp stl/src/charconv.cpp stl/src/format.cpp stl/src/locale0.cpp stl/src/locale0_implib.cpp stl/src/print.cpp
  stl/src/sharedmutex.cpp stl/src/syserror_import_lib.cpp stl/src/xcharconv_ryu_tables.cpp
  stl/src/xcharconv_tables_double.cpp stl/src/xcharconv_tables_float.cpp stl/src/xonce2.cpp
  LICENSE.txt NOTICE.txt)
# The commit's toolset update; the next one needs Clang 17.
set(VANDREL_MSVC_STL_UPDATE 202312)

function(vandrel_msvc_check_inputs)
  set(how "set VANDREL_MSVC_STL_DIR to a checkout of microsoft/STL at commit cf1313c39169dc376761eddee23c5e408e01aaa9, or leave it empty and turn VANDREL_FETCH_MSVC_STL on to fetch that commit with git (docs/WINDOWS.md)")
  if(NOT IS_DIRECTORY "${VANDREL_MSVC_STL_DIR}")
    message(FATAL_ERROR "MSVC-ABI build: VANDREL_MSVC_STL_DIR (${VANDREL_MSVC_STL_DIR}) is not a directory; ${how}")
  endif()
  set(missing)
  foreach(file IN LISTS VANDREL_MSVC_STL_FILES)
    if(NOT EXISTS "${VANDREL_MSVC_STL_DIR}/${file}")
      list(APPEND missing ${file})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " missing)
    message(FATAL_ERROR "MSVC-ABI build: ${VANDREL_MSVC_STL_DIR} is not a complete microsoft/STL checkout; missing: ${missing}; ${how}")
  endif()
  file(STRINGS "${VANDREL_MSVC_STL_DIR}/stl/inc/yvals_core.h" update REGEX "^#define _MSVC_STL_UPDATE ")
  if(NOT update MATCHES "${VANDREL_MSVC_STL_UPDATE}L")
    message(FATAL_ERROR "MSVC-ABI build: ${VANDREL_MSVC_STL_DIR} is a different microsoft/STL version ('${update}', expected _MSVC_STL_UPDATE ${VANDREL_MSVC_STL_UPDATE}L); ${how}")
  endif()

  set(missing)
  foreach(file IN ITEMS msvcrt/corecrt.h msvcrt/stdio.h windows/windows.h windows/winnt.h)
    if(NOT EXISTS "${VANDREL_WINE_INCLUDE}/${file}")
      list(APPEND missing "${VANDREL_WINE_INCLUDE}/${file}")
    endif()
  endforeach()
  foreach(dll IN ITEMS vcruntime140 msvcp140 ucrtbase kernel32 version)
    if(NOT EXISTS "${VANDREL_WINE_PE_DIR}/${dll}.dll")
      list(APPEND missing "${VANDREL_WINE_PE_DIR}/${dll}.dll")
    endif()
  endforeach()
  foreach(tool IN ITEMS lld-link llvm-lib llvm-rc llvm-dlltool)
    if(NOT EXISTS "${VANDREL_LLVM_BIN}/${tool}")
      list(APPEND missing "${VANDREL_LLVM_BIN}/${tool}")
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " missing)
    message(FATAL_ERROR "MSVC-ABI build: missing ${missing} (scripts/install-deps windows-msvc installs Wine's headers and DLLs and LLVM 16)")
  endif()
endfunction()
