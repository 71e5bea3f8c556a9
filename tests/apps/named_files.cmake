# Every program that reads a named file reports a folder or a missing file as an error, with a
# non-zero exit and no crash. Entries: test name, then the program and its arguments before the
# file, separated by commas.
set(named_file_programs
    "probe_decode,$<TARGET_FILE:vmf_probe>,decode"
    "probe_path,$<TARGET_FILE:vmf_probe>,path"
    "scene_shell,$<TARGET_FILE:scene_shell_demo>,--headless,--script"
    "game,$<TARGET_FILE:vmf_game>,--headless,--script"
    "record_dump,$<TARGET_FILE:vmf_record_dump>")
set(named_file_cases
    "folder,${CMAKE_CURRENT_SOURCE_DIR}/fixtures,is a folder"
    "missing,${CMAKE_CURRENT_BINARY_DIR}/no_such_file.txt,no such file")
foreach(entry ${named_file_programs})
  string(REPLACE "," ";" parts "${entry}")
  list(POP_FRONT parts name)
  foreach(case ${named_file_cases})
    string(REPLACE "," ";" c "${case}")
    list(GET c 0 kind)
    list(GET c 1 path)
    list(GET c 2 expect)
    set(run ${parts} ${path})
    string(REPLACE ";" "|" run "${run}")
    add_test(NAME named_file_${name}_${kind}
             COMMAND ${CMAKE_COMMAND} "-DRUN=${run}" "-DEXPECT=${expect}"
                     -P ${CMAKE_SOURCE_DIR}/tests/support/expect_failure.cmake)
  endforeach()
endforeach()
