# Runs a program and passes only when it exits with 0 and prints exactly one line, LINE, on its
# standard output: ctest's PASS_REGULAR_EXPRESSION alone looks at the output and not at the exit
# code, so a program that printed its line and then failed would pass.
#   cmake "-DLINE=score 1290 rows 5 level 0" -P expect_line.cmake -- PROGRAM ARGS...
# Everything after "--" is the command, the emulator (Wine) first where there is one.
set(command "")
set(taking OFF)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(taking)
    # A semicolon inside an argument (a shell command line) must not split it into two.
    string(REPLACE ";" "\\;" argument "${CMAKE_ARGV${i}}")
    list(APPEND command "${argument}")
  elseif("${CMAKE_ARGV${i}}" STREQUAL "--")
    set(taking ON)
  endif()
endforeach()
if(NOT command)
  message(FATAL_ERROR "expect_line.cmake: no command after --")
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "exit ${code}, not 0")
endif()
if(NOT out MATCHES "^${LINE}\r?\n$")
  message(FATAL_ERROR "printed \"${out}\", not the line \"${LINE}\"")
endif()
