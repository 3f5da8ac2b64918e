# cmake -P consume.cmake: installs the build in BUILD_DIR into WORK_DIR/prefix,
# builds the usage examples against it with find_package(Dayvane) and runs them on
# the offscreen platform with their checks (consumer/check.cpp, consumer/qtcheck.cpp),
# the program made from a Designer form (uiform/), and the program written for
# QCalendarWidget in both builds (qtmove/), which must print the same. Fails with a
# message naming the step that went wrong.
cmake_minimum_required(VERSION 3.25)

set(here ${CMAKE_CURRENT_LIST_DIR})
set(prefix ${WORK_DIR}/prefix)
set(build ${WORK_DIR}/consumer)

# run(STEP COMMAND...): runs the command, its output in the test log; fails the
# test with STEP when it fails. Leaves the output in `output`.
function(run step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out
                  TIMEOUT 240)
  message("---- ${step}\n${out}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "package: ${step} failed (${status})")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

# A fresh prefix, so that nothing stays there from an older install.
file(REMOVE_RECURSE ${prefix})
run("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

set(flags "-Wall -Wextra")
if(WERROR)
  string(APPEND flags " -Werror")
endif()
# A Release build's examples are compiled without optimising: what is tried is the
# package, and -O3 would add a fifth to this test's processor time.
run("configuring the example" ${CMAKE_COMMAND} -S ${here}/consumer -B ${build} -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DCMAKE_CXX_COMPILER_LAUNCHER=${CXX_LAUNCHER} -DCMAKE_CXX_FLAGS=${flags}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
# find_package took the installed package, not this source or build tree.
file(STRINGS ${build}/CMakeCache.txt found REGEX "^Dayvane_DIR:")
if(NOT found MATCHES "=${prefix}/")
  message(FATAL_ERROR "package: find_package(Dayvane) found '${found}', not the package in ${prefix}")
endif()
run("building the example" ${CMAKE_COMMAND} --build ${build})

run("running the example" ${build}/example/pickaday)
if(NOT output MATCHES "check: ok")
  message(FATAL_ERROR "package: the example's check did not pass")
endif()
if(NOT output MATCHES "picked [0-9]+/[0-9]+/[0-9]+")
  message(FATAL_ERROR "package: the example's day-select handler printed no date")
endif()
if(NOT output MATCHES "moved to 1/[0-9]+/[0-9]+")
  message(FATAL_ERROR "package: the example's date-change handler printed no move to a 1st")
endif()

run("running the Qt example" ${build}/qtexample/qtpickaday)
if(NOT output MATCHES "qtcheck: ok")
  message(FATAL_ERROR "package: the Qt example's check did not pass")
endif()
run("running the Qt example's booking" ${build}/qtexample/qtpickaday --book)
if(NOT output MATCHES "qtcheck: ok \\(booked")
  message(FATAL_ERROR "package: the Qt example's booking check did not pass")
endif()

run("running the program made from a Designer form" ${build}/uiform/uiform)
if(NOT output MATCHES "uiform: ok")
  message(FATAL_ERROR "package: the Designer form's program did not pass")
endif()

# The program written for QCalendarWidget sees the same with the type changed.
run("running the program written for QCalendarWidget" ${build}/qtmove/qtmove_qcalendar)
string(REGEX MATCHALL "qtmove: [^\n]*" expected "${output}")
run("running it with DayvaneWidget" ${build}/qtmove/qtmove_dayvane)
string(REGEX MATCHALL "qtmove: [^\n]*" seen "${output}")
if(NOT seen STREQUAL expected OR NOT seen MATCHES "the dialog closed")
  message(FATAL_ERROR "package: the program moved from QCalendarWidget saw another session")
endif()

# The Designer plugin is installed where Designer looks, when it was built.
if(DESIGNER)
  file(GLOB_RECURSE plugin ${prefix}/*/qt6/plugins/designer/libdayvanedesigner.so)
  if(NOT plugin)
    message(FATAL_ERROR "package: the Designer plugin is not installed under ${prefix}")
  endif()
endif()

# The README shows both examples as they are here, word for word.
file(READ ${README} readme)
foreach(file example/CMakeLists.txt example/main.cpp qtexample/CMakeLists.txt qtexample/main.cpp)
  file(READ ${here}/${file} text)
  string(FIND "${readme}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "package: README.md does not show tests/package/${file} as it is; "
                        "copy the file into the README's usage example")
  endif()
endforeach()

message("package: the installed package builds and runs the usage examples and the Designer form")
