# Helpers shared by every folder of the project.

# The one version every program prints for -V / --version: the project's,
# which is also the Debian package's.
add_library(plexor_version INTERFACE)
target_compile_definitions(plexor_version INTERFACE PLEXOR_VERSION="${PROJECT_VERSION}")

# A program of the portable folder: built straight into it.
function(plexor_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PORTABLE_DIR})
endfunction()

# The script CTest runs to list the cases of a test executable.
set(PLEXOR_TEST_LIST_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/Plexor_Test_List.cmake)
set(PLEXOR_TEST_CASES_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/Plexor_Test_Cases.cmake.in)

# One test executable per folder; every test case in it is a CTest entry
# of its own, named "<executable>.<Suite>.<Case>", so that `ctest -j`
# spreads the cases of one slow executable over the cores, and
# `ctest -R <executable>` still picks the whole folder. The rows of a
# value-parametrised test form one entry, unless their suite is named in
# EACH_ROW (rows that each take seconds).
#   plexor_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2
#               [TIMEOUT seconds] [ENVIRONMENT VAR=value ...] [EACH_ROW Suite ...])
# The tests run on the offscreen platform and learn where the portable
# folder is from the environment; ENVIRONMENT replaces that default
# (it must then name PLEXOR_PORTABLE_DIR itself when the tests need it).
# The cases are listed when CTest runs, and again only after the
# executable was rebuilt: the build need not start every test executable.
function(plexor_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;ENVIRONMENT;EACH_ROW" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} plexor_test_main GTest::gtest Qt6::Core)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT T_ENVIRONMENT)
    set(T_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PLEXOR_PORTABLE_DIR=${PORTABLE_DIR}")
  endif()
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME})
  configure_file(${PLEXOR_TEST_CASES_TEMPLATE} ${base}_ctest.cmake.in @ONLY)
  file(GENERATE OUTPUT ${base}_ctest.cmake INPUT ${base}_ctest.cmake.in)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_ctest.cmake)
endfunction()
