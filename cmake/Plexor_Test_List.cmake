# Run by CTest before the tests (see plexor_test in Plexor.cmake): lists
# the cases of one test executable and writes a CTest entry for each.
# The rows of a value-parametrised test run together in one entry, as one
# case with its table, unless the suite is named in PT_EACH_ROW: starting
# the executable costs more than most rows take.
# Input: PT_EXE, PT_PREFIX, PT_TESTS_FILE, PT_WORK_DIR, PT_TIMEOUT,
# PT_ENVIRONMENT, PT_EACH_ROW (suite names).

cmake_policy(PUSH)
cmake_policy(SET CMP0057 NEW)

execute_process(
  COMMAND "${PT_EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${PT_WORK_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE listing_status)
if(NOT listing_status EQUAL 0)
  message(FATAL_ERROR "Cannot list the tests of ${PT_EXE} (${listing_status}):\n${listing}\n${listing_errors}")
endif()

# A row's parameter is printed after '#'; it may hold any character, so
# the characters that mean something to a CMake list go first.
string(REGEX REPLACE "[][;\\\\]" "_" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(content "")
set(entries "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    continue()
  endif()
  if(NOT line MATCHES "^  ([^ #]+)")
    continue()
  endif()
  set(test "${CMAKE_MATCH_1}")
  if(suite MATCHES "(^|/)DISABLED_" OR test MATCHES "^DISABLED_")
    continue()
  endif()
  set(filter "${suite}.${test}")
  set(name "${PT_PREFIX}${suite}.${test}")
  set(single TRUE)
  if(test MATCHES "^([^/]+)/")
    set(base "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "^.*/" "" suite_name "${suite}")
    if(NOT suite_name IN_LIST PT_EACH_ROW)
      set(filter "${suite}.${base}/*")
      set(name "${PT_PREFIX}${suite}.${base}")
      set(single FALSE)
    endif()
  endif()
  if(name IN_LIST entries)
    continue()
  endif()
  list(APPEND entries "${name}")
  string(APPEND content
    "add_test([==[${name}]==] [==[${PT_EXE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES\n"
    "  WORKING_DIRECTORY [==[${PT_WORK_DIR}]==]\n"
    "  TIMEOUT ${PT_TIMEOUT}\n"
    "  ENVIRONMENT [==[${PT_ENVIRONMENT}]==])\n")
  # A skipped case shows as skipped; a table is judged by its rows' result.
  if(single)
    string(APPEND content
      "set_tests_properties([==[${name}]==] PROPERTIES SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
  endif()
endforeach()
if(entries STREQUAL "")
  message(FATAL_ERROR "${PT_EXE} lists no tests")
endif()
file(WRITE "${PT_TESTS_FILE}" "${content}")
cmake_policy(POP)
