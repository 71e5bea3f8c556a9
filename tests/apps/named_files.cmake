# Every program that reads a named file reports a folder, a missing file, a device, a FIFO or a
# file past its cap as an error, with a non-zero exit, at once and no crash. Entries: test name,
# then the program and its arguments before the file, separated by commas.
set(named_file_programs
    "probe_decode,$<TARGET_FILE:vmf_probe>,decode"
    "probe_path,$<TARGET_FILE:vmf_probe>,path"
    "scene_shell,$<TARGET_FILE:scene_shell_demo>,--headless,--script"
    "game,$<TARGET_FILE:vmf_game>,--headless,--script"
    "record_dump,$<TARGET_FILE:vmf_record_dump>"
    "sim_script,$<TARGET_FILE:vmf_sim>,--seed,1,--weeks,1,--script"
    "data_dump_archive,$<TARGET_FILE:vmf_data_dump>,archive")
# A FIFO no one writes (read, it would hold the program for ever) and a 3 GiB file that takes no
# disk (a hole), past every reader's cap.
set(named_fifo ${CMAKE_CURRENT_BINARY_DIR}/named_fifo)
set(named_hole ${CMAKE_CURRENT_BINARY_DIR}/named_3gib_hole)
if(NOT EXISTS ${named_fifo})
  execute_process(COMMAND mkfifo ${named_fifo})
endif()
execute_process(COMMAND truncate -s 3G ${named_hole})
set(named_file_cases
    "folder,${CMAKE_CURRENT_SOURCE_DIR}/fixtures,is a folder"
    "missing,${CMAKE_CURRENT_BINARY_DIR}/no_such_file.txt,no such file"
    "device,/dev/zero,is not a regular file"
    "fifo,${named_fifo},is not a regular file"
    "too_large,${named_hole},is larger than the")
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
    set_tests_properties(named_file_${name}_${kind} PROPERTIES TIMEOUT 60)
  endforeach()
endforeach()
