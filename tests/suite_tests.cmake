# Read by ctest (the tests folder's TEST_INCLUDE_FILES): one test a suite of the test
# program PROGRAM (`Calendar` runs Calendar.*), each in the environment its suite needs.
# The suites whose tests each take long, or each end Qt's application object, run test
# by test (`WidgetTest.Name`). Set PROGRAM before including this.
set(one_by_one RandomInputTest WidgetTest AppTeardown TeardownTest)
if(NOT EXISTS "${PROGRAM}")
  add_test(dayvane_tests_NOT_BUILT "${PROGRAM}")
  return()
endif()
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests OUTPUT_VARIABLE listing
                RESULT_VARIABLE status ERROR_VARIABLE errors TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${errors}")
endif()

# add_suite_test(NAME FILTER SUITE): the test NAME running the tests FILTER picks.
function(add_suite_test name filter suite)
  if(suite STREQUAL "HiDpiTest") # the calendar on a high-DPI screen: Qt scales by 2
    set(environment QT_SCALE_FACTOR=2)
  elseif(suite MATCHES "^(AppTeardown|QtProgram)$") # they make Qt's application object
    set(environment DAYVANE_TEST_OWN_APP=1)
  else()
    set(environment QT_QPA_PLATFORM=offscreen)
  endif()
  add_test("${name}" "${PROGRAM}" "--gtest_filter=${filter}")
  set_tests_properties("${name}" PROPERTIES ENVIRONMENT "${environment}")
endfunction()

string(REPLACE "\n" ";" lines "${listing}")
set(split -1)
foreach(line IN LISTS lines)
  # A suite's line holds its name and a dot; its tests' lines follow, indented.
  # (No IN_LIST: ctest reads this without the policies of a project.)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
    set(suite ${CMAKE_MATCH_1})
    list(FIND one_by_one "${suite}" split)
    if(split EQUAL -1)
      add_suite_test("${suite}" "${suite}.*" "${suite}")
    endif()
    if(suite STREQUAL "WindowPaint") # the paints into the backing store, also at scale 2
      add_test(WindowPaint.Scale2 "${PROGRAM}" "--gtest_filter=WindowPaint.*")
      set_tests_properties(WindowPaint.Scale2 PROPERTIES ENVIRONMENT QT_SCALE_FACTOR=2)
    endif()
  elseif(line MATCHES "^  ([A-Za-z0-9_/]+)" AND NOT split EQUAL -1)
    add_suite_test("${suite}.${CMAKE_MATCH_1}" "${suite}.${CMAKE_MATCH_1}" "${suite}")
  endif()
endforeach()
