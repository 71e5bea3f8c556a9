# vmf_game's frame around the game area in each mode, its pad and press effect, and the frame mode
# kept in the settings from one start to the next.
add_test(NAME app_game_frame
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/frame_shots.sh $<TARGET_FILE:vmf_game> ${CMAKE_CURRENT_SOURCE_DIR}/fixtures
                 ${CMAKE_CURRENT_BINARY_DIR}/app_game_frame ${CMAKE_CURRENT_SOURCE_DIR}/golden/frame)
set_tests_properties(app_game_frame PROPERTIES PASS_REGULAR_EXPRESSION "as the references")
# A wide window keeps its picture: the layout's full-screen requests are only recorded. (The window's
# screen takes its wide shape, so the frame is in its wide mode there.)
add_test(NAME app_game_frame_wide_window
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/frame_window.sh $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/frame_wide_window_run.txt frame_wide_window.png)
set_tests_properties(app_game_frame_wide_window PROPERTIES RESOURCE_LOCK display SKIP_RETURN_CODE 77
                     FAIL_REGULAR_EXPRESSION "no display|cannot|failed"
                     PASS_REGULAR_EXPRESSION "screenshot written.*frame window: screenshot 240x280|skipped")
