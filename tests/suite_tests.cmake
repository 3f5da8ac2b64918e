# Read by ctest (the tests folder's TEST_INCLUDE_FILES) in the sanitizer build: one test
# a suite of the test program PROGRAM (`Calendar` runs Calendar.*), each in the
# environment its suite needs, as gtest_discover_tests gives each test in the normal
# build. Set PROGRAM before including this.
if(NOT EXISTS "${PROGRAM}")
  add_test(dayvane_tests_NOT_BUILT "${PROGRAM}")
  return()
endif()
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests OUTPUT_VARIABLE listing
                RESULT_VARIABLE status ERROR_VARIABLE errors TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite's line: its name and a dot at the start of the line, its tests indented.
  if(NOT line MATCHES "^([A-Za-z0-9_/]+)\\.")
    continue()
  endif()
  set(suite ${CMAKE_MATCH_1})
  if(suite STREQUAL "HiDpiTest") # the calendar on a high-DPI screen: Qt scales by 2
    set(environment QT_SCALE_FACTOR=2)
  elseif(suite MATCHES "^(AppTeardown|QtProgram)$") # they make Qt's application object
    set(environment DAYVANE_TEST_OWN_APP=1)
  else()
    set(environment QT_QPA_PLATFORM=offscreen)
  endif()
  add_test("${suite}" "${PROGRAM}" "--gtest_filter=${suite}.*")
  set_tests_properties("${suite}" PROPERTIES ENVIRONMENT "${environment}")
endforeach()
