# vmf_game's touch test scene: the headless run's picture (pads lit, the region overlay, touch
# markers) and event log are the references'; in a window the same presses and keys reach it.
add_test(NAME app_game_touch_test
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/touch_test.sh headless $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/touch_run.txt ${CMAKE_CURRENT_BINARY_DIR}/touch_test
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden)
set_tests_properties(app_game_touch_test PROPERTIES PASS_REGULAR_EXPRESSION "as the references")
add_test(NAME app_game_touch_test_window
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/touch_test.sh window $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/touch_run.txt ${CMAKE_CURRENT_BINARY_DIR}/touch_test_window)
set_tests_properties(app_game_touch_test_window PROPERTIES RESOURCE_LOCK display SKIP_RETURN_CODE 77)
