# Helpers shared by every folder of the project.

# A program of the portable folder: built straight into it.
function(plexor_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PORTABLE_DIR})
endfunction()

# One test executable per folder, registered with CTest.
#   plexor_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2)
# The tests run on the offscreen platform and learn where the portable
# folder is from the environment.
function(plexor_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} plexor_test_main GTest::gtest Qt6::Core)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PLEXOR_PORTABLE_DIR=${PORTABLE_DIR}")
endfunction()
