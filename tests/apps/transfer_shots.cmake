# vmf_game --open transfer: the transfer page (and its cursor on the second option) and module D's
# status box over the debug host.
add_test(NAME app_game_transfer_shots
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/transfer_shots.sh $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures ${CMAKE_CURRENT_BINARY_DIR}/app_game_transfer_shots
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden/online)
set_tests_properties(app_game_transfer_shots PROPERTIES PASS_REGULAR_EXPRESSION "the pictures as the references")
