# The Windows programs run as tests: under Wine when cross-built, directly
# when built on Windows. Under Wine, a setup fixture makes the prefix (or
# reuses the one the other Windows tree made: one prefix per checkout, shared
# by both trees) and keeps its server up until the cleanup fixture stops it;
# wine-session runs everything headless (WINEDEBUG=-all, no DISPLAY).
set(_programs vandrel-host-check)
if(TARGET vandrel-abi-check)
  list(APPEND _programs vandrel-abi-check)
endif()

if(CMAKE_CROSSCOMPILING)
  set(VANDREL_WINE_PREFIX ${PROJECT_SOURCE_DIR}/build/wine-prefix CACHE PATH
      "The Wine prefix the Windows trees' tests share")
  set(_session ${CMAKE_CURRENT_LIST_DIR}/wine-session)
  add_test(NAME wine_prefix_setup COMMAND ${_session} setup)
  add_test(NAME wine_prefix_cleanup COMMAND ${_session} cleanup)
  set(_wine_tests wine_prefix_setup wine_prefix_cleanup)
  foreach(program IN LISTS _programs)
    string(REPLACE "vandrel-" "wine_" name ${program})
    string(REPLACE "-" "_" name ${name})
    add_test(NAME ${name} COMMAND ${_session} run $<TARGET_FILE:${program}> --gtest_color=no)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120)
    list(APPEND _wine_tests ${name})
  endforeach()
  set_tests_properties(${_wine_tests} PROPERTIES
    ENVIRONMENT WINEPREFIX=${VANDREL_WINE_PREFIX}
    SKIP_RETURN_CODE 77
    RESOURCE_LOCK wine_prefix)
  set_tests_properties(wine_prefix_setup PROPERTIES FIXTURES_SETUP wine TIMEOUT 360)
  set_tests_properties(wine_prefix_cleanup PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)
else()
  foreach(program IN LISTS _programs)
    string(REPLACE "vandrel-" "" name ${program})
    string(REPLACE "-" "_" name ${name})
    add_test(NAME ${name} COMMAND ${program} --gtest_color=no)
  endforeach()
endif()
