# vmf_game on map 5: the sub-menu's character list and kind list with the buildings of a kind, opened by keys.
add_test(NAME app_game_windows_lists
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/windows_lists.sh $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/windows_lists_run.txt
                 ${CMAKE_CURRENT_BINARY_DIR}/app_game_windows_lists ${CMAKE_CURRENT_SOURCE_DIR}/golden/windows_lists)
set_tests_properties(app_game_windows_lists PROPERTIES PASS_REGULAR_EXPRESSION "pictures as the references")
