# Helpers for the per-area CMakeLists: public header registration (for the
# stand-alone compile check) and test executables.

# vantor_public_headers(<area> <header>...): headers relative to include/vantor/<area>.
function(vantor_public_headers area)
  foreach(h IN LISTS ARGN)
    if(area STREQUAL "..")
      set_property(GLOBAL APPEND PROPERTY VANTOR_PUBLIC_HEADERS "vantor/${h}")
    else()
      set_property(GLOBAL APPEND PROPERTY VANTOR_PUBLIC_HEADERS "vantor/${area}/${h}")
    endif()
  endforeach()
endfunction()

# Compiles one generated translation unit per public header, so a header
# that forgets one of its includes fails the build.
function(vantor_header_check)
  get_property(headers GLOBAL PROPERTY VANTOR_PUBLIC_HEADERS)
  set(sources)
  foreach(h IN LISTS headers)
    string(REPLACE "/" "_" stem "${h}")
    string(REPLACE "." "_" stem "${stem}")
    set(file "${CMAKE_BINARY_DIR}/header-check/${stem}.cpp")
    set(content "#include <${h}>\n")
    if(EXISTS "${file}")
      file(READ "${file}" old)
    else()
      set(old "")
    endif()
    if(NOT old STREQUAL content)
      file(WRITE "${file}" "${content}")
    endif()
    list(APPEND sources "${file}")
  endforeach()
  if(sources)
    add_library(vantor_header_check OBJECT ${sources})
    target_link_libraries(vantor_header_check PRIVATE XercesC::XercesC)
    target_include_directories(vantor_header_check PRIVATE ${CMAKE_SOURCE_DIR}/include)
    vantor_project_warnings(vantor_header_check)
  endif()
endfunction()

# vantor_area_tests(<area> <source>...): the area's test executable, linked
# with the shared test support and registered with CTest (label unit).
function(vantor_area_tests area)
  string(REPLACE "/" "_" name "${area}")
  set(target vantor_${name}_tests)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE Vantor::vantor vantor_test_main vantor_test_support GTest::gtest GTest::gmock)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  vantor_project_warnings(${target})
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    PROPERTIES LABELS unit ENVIRONMENT "VANTOR_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
    DISCOVERY_TIMEOUT 60)
endfunction()

# vantor_python_test(<name> <script> <argument>...): a check run by a script of
# scripts/ (label unit). Exit code 77 reports it skipped, and so does a machine
# without python3.
function(vantor_python_test name script)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_FOUND)
    add_test(NAME ${name} COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/${script} ${ARGN})
    set_tests_properties(${name} PROPERTIES LABELS unit SKIP_RETURN_CODE 77)
  else()
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "python3 not found; skipped")
    set_tests_properties(${name} PROPERTIES LABELS unit SKIP_REGULAR_EXPRESSION "skipped")
  endif()
endfunction()
