# Helpers shared by every folder of the project.

include(GoogleTest)

# A program of the portable folder: built straight into it.
function(plexor_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PORTABLE_DIR})
endfunction()

# One test executable per folder; every test case in it is a CTest entry
# of its own, named "<executable>.<Suite>.<Case>", so that `ctest -j`
# spreads the cases of one slow executable over the cores, and
# `ctest -R <executable>` still picks the whole folder.
#   plexor_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2
#               [TIMEOUT seconds] [ENVIRONMENT "VAR=value;..."])
# The tests run on the offscreen platform and learn where the portable
# folder is from the environment; ENVIRONMENT replaces that default
# (it must then name PLEXOR_PORTABLE_DIR itself when the tests need it).
# The cases are listed when CTest runs rather than after every build: the
# list costs a start of the executable, which the build need not wait for.
function(plexor_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} plexor_test_main GTest::gtest Qt6::Core)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT T_ENVIRONMENT)
    set(T_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PLEXOR_PORTABLE_DIR=${PORTABLE_DIR}")
  endif()
  gtest_discover_tests(${T_NAME}
    TEST_PREFIX "${T_NAME}."
    TEST_LIST ${T_NAME}_CASES
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
  # The properties are set by a file CTest reads after the list: a list
  # value (the environment) does not pass through gtest_discover_tests'
  # PROPERTIES whole.
  set(properties_file ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_properties.cmake)
  file(WRITE ${properties_file}
    "if(${T_NAME}_CASES)\n"
    "  set_tests_properties(\${${T_NAME}_CASES} PROPERTIES\n"
    "    TIMEOUT ${T_TIMEOUT}\n"
    "    ENVIRONMENT [==[${T_ENVIRONMENT}]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_file})
endfunction()
