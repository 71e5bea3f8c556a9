# vmf_game as a desktop program: command line, exit codes, folders, one instance, logs, install.
foreach(case command_line failures frames one_instance folders verbose install window no_home stop_signals stale_writes full_disk)
  add_test(NAME app_desktop_${case} COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/desktop_test.sh $<TARGET_FILE:vmf_game> ${CMAKE_BINARY_DIR} ${case})
  set_tests_properties(app_desktop_${case} PROPERTIES FAIL_REGULAR_EXPRESSION "FAILED" SKIP_RETURN_CODE 77)
endforeach()
set_tests_properties(app_desktop_window PROPERTIES RESOURCE_LOCK display)
# The desktop entry is valid for the desktop menus (desktop-file-validate, from Debian's
# desktop-file-utils; skipped without it).
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  add_test(NAME app_desktop_entry_valid COMMAND ${DESKTOP_FILE_VALIDATE} ${CMAKE_SOURCE_DIR}/apps/desktop/vmf.desktop)
  set_tests_properties(app_desktop_entry_valid PROPERTIES FAIL_REGULAR_EXPRESSION "error|warning")
endif()
