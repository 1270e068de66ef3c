# Run at build time (cmake -P): writes a help2man include file whose
# section carries the --help of every command that PROGRAM's own --help
# lists under "Commands:", so that the man page holds each command's
# options as the program states them.
# Input: PROGRAM (the executable), NAME (the program's name), OUTPUT.

execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE main_help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help ended with ${status}")
endif()

# A command is a word indented by two blanks in the "Commands:" section;
# its description's further lines are indented deeper.
# The characters that mean something to a CMake list go first.
string(REGEX REPLACE "[][;\\]" "_" listing "${main_help}")
string(REPLACE "\n" ";" lines "${listing}")
set(commands "")
set(in_commands FALSE)
foreach(line IN LISTS lines)
  if(line STREQUAL "Commands:")
    set(in_commands TRUE)
  elseif(in_commands AND line MATCHES "^  ([a-z][a-z-]*)( |$)")
    list(APPEND commands "${CMAKE_MATCH_1}")
  elseif(in_commands AND line MATCHES "^[^ ]")
    set(in_commands FALSE)
  endif()
endforeach()
if(commands STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help lists no commands")
endif()

# Every line verbatim: \& keeps a leading '.', ''', '[' or '/' from meaning
# something to roff or to help2man.
set(content "[COMMANDS IN DETAIL]\n")
foreach(command IN LISTS commands)
  execute_process(COMMAND "${PROGRAM}" ${command} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${command} --help ended with ${status}")
  endif()
  string(REPLACE "\\" "\\e" help "${help}")
  string(REPLACE "-" "\\-" help "${help}")
  string(REGEX REPLACE "\n$" "" help "${help}")
  string(REPLACE "\n" "\n\\&" help "${help}")
  # At the left margin: a usage text uses up to 79 columns, more than an
  # 80-column page leaves beside the indentation of a section.
  string(APPEND content ".SS \"${NAME} ${command}\"\n.nf\n.in 0\n\\&${help}\n.fi\n")
endforeach()
file(WRITE "${OUTPUT}" "${content}")
