# Runs one scenario script through the runner and compares its transcript with the expected one.
# The exit status must be 1 exactly when the expected transcript reports a failed command.
# The runner works in a folder of its own, so what it writes there (pictures taken without --shots)
# never meets another scenario or another run of the suite.
execute_process(COMMAND mktemp -d -t velmora-scenario-XXXXXX OUTPUT_VARIABLE folder RESULT_VARIABLE made
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT made EQUAL 0 OR NOT IS_DIRECTORY "${folder}")
  message(FATAL_ERROR "cannot make a temporary folder for the runner")
endif()
execute_process(COMMAND ${RUNNER} run ${SCRIPT} WORKING_DIRECTORY ${folder} OUTPUT_VARIABLE actual
                ERROR_VARIABLE errors RESULT_VARIABLE status)
file(REMOVE_RECURSE ${folder})
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "transcript differs from ${EXPECTED}\n--- expected\n${expected}--- actual\n${actual}${errors}")
endif()
string(REGEX MATCH "(^|\n)error: line [0-9]+:" failed "${expected}")
if(failed)
  set(wanted 1)
else()
  set(wanted 0)
endif()
if(NOT status EQUAL wanted)
  message(FATAL_ERROR "exit status ${status}, expected ${wanted}\n${errors}")
endif()
