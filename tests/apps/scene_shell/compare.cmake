# Runs scene_shell_demo on one script and compares its output with the expected log.
execute_process(COMMAND ${PROGRAM} --headless --script ${SCRIPT}
                OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scene_shell_demo failed (${rc}): ${errors}")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  get_filename_component(name ${SCRIPT} NAME_WE)
  file(WRITE ${OUTPUT_DIR}/${name}.actual "${actual}")
  execute_process(COMMAND diff -u ${EXPECTED} ${OUTPUT_DIR}/${name}.actual)
  message(FATAL_ERROR "output differs from ${EXPECTED}; see ${OUTPUT_DIR}/${name}.actual")
endif()
