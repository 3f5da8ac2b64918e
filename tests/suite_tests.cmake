# Read by ctest (the tests folder's TEST_INCLUDE_FILES): the tests of the test program
# PROGRAM, in a few processes. Each start of the program costs processor time (Qt and
# its fonts; under the sanitizers also their shadow memory and the leak check at the
# end), and so does each process beside the others, so:
#  - the tests that need an environment of their own run in it: `Scale2` (HiDpiTest and
#    WindowPaint with Qt scaling by 2), `QtProgram`, and each AppTeardown test on its own
#    (`AppTeardown.ExitWithoutRun`): these make and end Qt's application object;
#  - the few long tests run each on its own and are started first, so that the rest run
#    beside them (`RandomInputTest.TheRangeHoldsUnderRandomInput`);
#  - the rest run in SHARDS processes (`Shard1of3`), GoogleTest's sharding dealing the
#    tests out to them in turn.
# A failing test is named in its process's output. Each of these tests has the label
# "unit". Set PROGRAM before including this.
set(SHARDS 3)
set(long_tests "^(RandomInputTest\\.|WidgetTest\\.DeletedFromEachSignal|WidgetTest\\.DeletedInTheAllowedDate)")
if(NOT EXISTS "${PROGRAM}")
  add_test(dayvane_tests_NOT_BUILT "${PROGRAM}")
  set_tests_properties(dayvane_tests_NOT_BUILT PROPERTIES LABELS unit)
  return()
endif()
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests OUTPUT_VARIABLE listing
                RESULT_VARIABLE status ERROR_VARIABLE errors TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${errors}")
endif()

# add_program_test(NAME FILTER ENVIRONMENT COST): the test NAME running the tests FILTER
# picks, in ENVIRONMENT (VAR=value;...); ctest starts the costlier ones first.
function(add_program_test name filter environment cost)
  add_test("${name}" "${PROGRAM}" "--gtest_filter=${filter}")
  set_tests_properties("${name}" PROPERTIES ENVIRONMENT "${environment}" COST ${cost} LABELS unit)
endfunction()

# The long tests, and the AppTeardown tests, by their full names.
set(on_their_own "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite's line holds its name and a dot; its tests' lines follow, indented.
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
    set(suite ${CMAKE_MATCH_1})
  elseif(line MATCHES "^  ([A-Za-z0-9_/]+)")
    set(test "${suite}.${CMAKE_MATCH_1}")
    if(test MATCHES "${long_tests}")
      add_program_test("${test}" "${test}" QT_QPA_PLATFORM=offscreen 100)
      list(APPEND on_their_own "${test}")
    elseif(suite STREQUAL "AppTeardown")
      add_program_test("${test}" "${test}" DAYVANE_TEST_OWN_APP=1 50)
    endif()
  endif()
endforeach()

add_program_test(Scale2 "HiDpiTest.*:WindowPaint.*" QT_SCALE_FACTOR=2 50)
add_program_test(QtProgram "QtProgram.*" DAYVANE_TEST_OWN_APP=1 50)
string(REPLACE ";" ":" on_their_own "${on_their_own}")
foreach(index RANGE 1 ${SHARDS})
  math(EXPR shard_index "${index} - 1")
  add_program_test("Shard${index}of${SHARDS}"
    "*-HiDpiTest.*:AppTeardown.*:QtProgram.*:${on_their_own}"
    "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${SHARDS};GTEST_SHARD_INDEX=${shard_index}" 50)
endforeach()
