# vmf_game on map 0: gestures and keys on the map, each shot the stored reference.
add_test(NAME app_game_map_play
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/map_play.sh $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/map_play_run.txt ${CMAKE_CURRENT_BINARY_DIR}/app_game_map_play
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden/map_play)
set_tests_properties(app_game_map_play PROPERTIES PASS_REGULAR_EXPRESSION "pictures as the references")
# The same with the developer's switches: the debug menu's unlock and the raise tool.
add_test(NAME app_game_map_play_ground
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/map_play_ground.sh $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/map_play_ground_run.txt
                 ${CMAKE_CURRENT_BINARY_DIR}/app_game_map_play_ground ${CMAKE_CURRENT_SOURCE_DIR}/golden/map_play)
set_tests_properties(app_game_map_play_ground PROPERTIES PASS_REGULAR_EXPRESSION "pictures as the references")
