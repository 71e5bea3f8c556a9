# vmf_game on map 5: the status window and its tabs, turned by keys.
add_test(NAME app_game_windows_status
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/windows_status.sh $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/windows_status_run.txt
                 ${CMAKE_CURRENT_BINARY_DIR}/app_game_windows_status ${CMAKE_CURRENT_SOURCE_DIR}/golden/windows_status)
set_tests_properties(app_game_windows_status PROPERTIES PASS_REGULAR_EXPRESSION "pictures as the references")
