# vmf_game on map 0: the in-game menu's windows opened by keys, a building placed by taps.
add_test(NAME app_game_menu_play
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/menu_play.sh $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/menu_play_run.txt ${CMAKE_CURRENT_BINARY_DIR}/app_game_menu_play
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden/menu_play)
set_tests_properties(app_game_menu_play PROPERTIES PASS_REGULAR_EXPRESSION "pictures as the references")
