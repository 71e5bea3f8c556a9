# vmf_game --developer on map 0: the debug menu, its money cheat and viewer, the debug value scene.
foreach(lang ja en)
  add_test(NAME app_game_debug_play_${lang}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/debug_play.sh $<TARGET_FILE:vmf_game>
                   ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/debug_play_run.txt
                   ${CMAKE_CURRENT_BINARY_DIR}/app_game_debug_play_${lang}
                   ${CMAKE_CURRENT_SOURCE_DIR}/golden/debug_play ${lang})
  set_tests_properties(app_game_debug_play_${lang} PROPERTIES PASS_REGULAR_EXPRESSION "pictures as the references")
endforeach()
# vmf_game --developer on map 0: the sprite grid left for the running game.
add_test(NAME app_game_sprite_grid_leave
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/sprite_grid_leave.sh $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/sprite_grid_leave_run.txt
                 ${CMAKE_CURRENT_BINARY_DIR}/app_game_sprite_grid_leave ${CMAKE_CURRENT_SOURCE_DIR}/golden/sprite_grid_leave)
set_tests_properties(app_game_sprite_grid_leave PROPERTIES PASS_REGULAR_EXPRESSION "pictures as the references")
