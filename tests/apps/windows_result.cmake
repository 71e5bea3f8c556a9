# vmf_game on map 5: the message window, the five-entry sub-menu and the quit question.
add_test(NAME app_game_windows_result
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/windows_result.sh $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/windows_result_run.txt
                 ${CMAKE_CURRENT_BINARY_DIR}/app_game_windows_result ${CMAKE_CURRENT_SOURCE_DIR}/golden/windows_result)
set_tests_properties(app_game_windows_result PROPERTIES PASS_REGULAR_EXPRESSION "pictures as the references")
