# Runs RUN (the program and its arguments, separated by "|") and passes when it exits with a status of 1 or 2 (not
# a crash or a signal) and its error output matches EXPECT.
string(REPLACE "|" ";" RUN "${RUN}")
execute_process(COMMAND ${RUN} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc MATCHES "^[12]$")
  message(FATAL_ERROR "exit status '${rc}', expected 1 or 2; error output:\n${err}")
endif()
if(NOT err MATCHES "${EXPECT}")
  message(FATAL_ERROR "error output does not match '${EXPECT}':\n${err}")
endif()
