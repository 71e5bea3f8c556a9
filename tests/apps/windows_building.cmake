# vmf_game on map 5: a building tapped on the map opens its detail window, paged by keys.
add_test(NAME app_game_windows_building
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/windows_building.sh $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/windows_building_run.txt
                 ${CMAKE_CURRENT_BINARY_DIR}/app_game_windows_building ${CMAKE_CURRENT_SOURCE_DIR}/golden/windows_building)
set_tests_properties(app_game_windows_building PROPERTIES PASS_REGULAR_EXPRESSION "pictures as the references")
# vmf_game on map 0: the map's save message after a building window closes onto the map.
add_test(NAME app_game_building_window_return
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/building_window_return.sh $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/building_window_return_run.txt
                 ${CMAKE_CURRENT_BINARY_DIR}/app_game_building_window_return)
set_tests_properties(app_game_building_window_return PROPERTIES PASS_REGULAR_EXPRESSION "back on the map, saved twice")
