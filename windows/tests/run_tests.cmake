# The host check program run as a test: under Wine when cross-built, directly
# when built on Windows. Under Wine, a setup fixture makes one fresh prefix per
# test run and keeps its server up until the cleanup fixture stops it;
# wine-session runs everything headless (WINEDEBUG=-all, no DISPLAY).
if(CMAKE_CROSSCOMPILING)
  set(_session ${CMAKE_CURRENT_LIST_DIR}/wine-session)
  add_test(NAME wine_prefix_setup COMMAND ${_session} setup)
  add_test(NAME wine_host_check COMMAND ${_session} run $<TARGET_FILE:vandrel-host-check> --gtest_color=no)
  add_test(NAME wine_prefix_cleanup COMMAND ${_session} cleanup)
  set_tests_properties(wine_prefix_setup wine_host_check wine_prefix_cleanup PROPERTIES
    ENVIRONMENT WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix
    SKIP_RETURN_CODE 77
    RESOURCE_LOCK wine_prefix)
  set_tests_properties(wine_prefix_setup PROPERTIES FIXTURES_SETUP wine TIMEOUT 360)
  set_tests_properties(wine_host_check PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120)
  set_tests_properties(wine_prefix_cleanup PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)
else()
  add_test(NAME host_check COMMAND vandrel-host-check --gtest_color=no)
endif()
