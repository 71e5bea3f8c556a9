# vmf_game runs.
add_test(NAME app_game_headless_frames COMMAND vmf_game --data-dir ${CMAKE_CURRENT_BINARY_DIR}/app_game_headless_frames_home --headless --frames 180)
set_tests_properties(app_game_headless_frames PROPERTIES PASS_REGULAR_EXPRESSION "frame 60, 1000 ms.*frame 120, 2000 ms.*frame 180, 3000 ms.*done: 180 frames")
add_test(NAME app_game_headless_script COMMAND vmf_game --data-dir ${CMAKE_CURRENT_BINARY_DIR}/app_game_headless_script_home --headless --frames 10 --script ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/headless_run.txt)
set_tests_properties(app_game_headless_script PROPERTIES PASS_REGULAR_EXPRESSION "screenshot at frame 6: headless_shot.png\n.*done: 10 frames")
add_test(NAME app_game_bad_script COMMAND vmf_game --data-dir ${CMAKE_CURRENT_BINARY_DIR}/app_game_bad_script_home --headless --script ${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt)
set_tests_properties(app_game_bad_script PROPERTIES WILL_FAIL TRUE)
add_test(NAME app_game_no_display COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY $<TARGET_FILE:vmf_game> --data-dir ${CMAKE_CURRENT_BINARY_DIR}/app_game_no_display_home --frames 3)
set_tests_properties(app_game_no_display PROPERTIES PASS_REGULAR_EXPRESSION "no display: running headless.*done: 3 frames")
add_test(NAME app_game_window COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/window_test.sh $<TARGET_FILE:vmf_game> ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/window_run.txt window_test_shot.png)
set_tests_properties(app_game_window PROPERTIES RESOURCE_LOCK display SKIP_RETURN_CODE 77 FAIL_REGULAR_EXPRESSION "no display|cannot|failed"
                      PASS_REGULAR_EXPRESSION "window 480x560.*no audio device: sound plays on the null device.*screenshot at frame 4: window_test_shot.png.*done: 5 frames.*screenshot written|skipped")
# Waits on the clock while the application is inactive end (the fake clock moves with the host's
# sleeps); the ThreadSanitizer run plays them too, since workers read that clock.
add_dependencies(vmf_thread_tests vmf_game)
add_test(NAME app_game_headless_focus_lost COMMAND vmf_game --data-dir ${CMAKE_CURRENT_BINARY_DIR}/app_game_headless_focus_lost_home --headless --frames 100 --script ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/focus_lost_run.txt)
set_tests_properties(app_game_headless_focus_lost PROPERTIES TIMEOUT 60 LABELS threads FAIL_REGULAR_EXPRESSION "Sanitizer"
                     PASS_REGULAR_EXPRESSION "done: 20 frames")
add_test(NAME app_game_headless_focus_pause COMMAND vmf_game --data-dir ${CMAKE_CURRENT_BINARY_DIR}/app_game_headless_focus_pause_home --headless --frames 100 --script ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/focus_pause_run.txt)
set_tests_properties(app_game_headless_focus_pause PROPERTIES TIMEOUT 60 LABELS threads FAIL_REGULAR_EXPRESSION "Sanitizer"
                     PASS_REGULAR_EXPRESSION "frame 17, 1083 ms\nframe 51, 2050 ms\nframe 60, 3100 ms\nshutdown: 50 updates, 50 repaints\ndone: 60 frames")
add_test(NAME app_game_profiler_table COMMAND vmf_game --data-dir ${CMAKE_CURRENT_BINARY_DIR}/app_game_profiler_table_home --headless --frames 102 --script ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/profiler_run.txt)
set_tests_properties(app_game_profiler_table PROPERTIES PASS_REGULAR_EXPRESSION "screenshot at frame 100: game_profiler_shot.png\n.*done: 102 frames")
