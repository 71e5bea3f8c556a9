# vmf_game on map 0: the in-game menu's windows opened by keys, a building placed by taps.
add_test(NAME app_game_menu_play
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/menu_play.sh $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/menu_play_run.txt ${CMAKE_CURRENT_BINARY_DIR}/app_game_menu_play
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden/menu_play)
set_tests_properties(app_game_menu_play PROPERTIES PASS_REGULAR_EXPRESSION "pictures as the references")
# vmf_game on map 0: each side-bar entry and each build-menu tab opened by a tap.
add_test(NAME app_game_side_bar_taps
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/side_bar_taps.sh $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/side_bar_taps_run.txt ${CMAKE_CURRENT_BINARY_DIR}/app_game_side_bar_taps
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden/side_bar_taps)
set_tests_properties(app_game_side_bar_taps PROPERTIES PASS_REGULAR_EXPRESSION "pictures as the references")
# vmf_game on map 0: the settings window's rows worked by taps.
add_test(NAME app_game_settings_taps
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/settings_taps.sh $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/settings_taps_run.txt ${CMAKE_CURRENT_BINARY_DIR}/app_game_settings_taps
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden/settings_taps)
set_tests_properties(app_game_settings_taps PROPERTIES PASS_REGULAR_EXPRESSION "pictures as the references")
