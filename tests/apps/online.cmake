# vmf_game against the loopback game server.
add_test(NAME app_game_online_run
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/online_run.sh $<TARGET_FILE:vmf_game> $<TARGET_FILE:vmf_game_server>
                 ${CMAKE_CURRENT_BINARY_DIR}/app_game_online_run)
set_tests_properties(app_game_online_run PROPERTIES TIMEOUT 120
                     PASS_REGULAR_EXPRESSION "online: usage record and version query served, both logs checked")
# The data-transfer screen opened above the title with a saved game in slot 1: the menu, the send
# while the server holds a reply, the package kept by the server, the receive of a debug run and a
# refused send.
add_test(NAME app_game_transfer_runs
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/transfer_runs.sh $<TARGET_FILE:vmf_game> $<TARGET_FILE:vmf_game_server>
                 $<TARGET_FILE:test_game_save> ${CMAKE_CURRENT_SOURCE_DIR}/fixtures ${CMAKE_SOURCE_DIR}/data/settings
                 ${CMAKE_CURRENT_BINARY_DIR}/app_game_transfer_runs ${CMAKE_CURRENT_SOURCE_DIR}/golden/transfer)
set_tests_properties(app_game_transfer_runs PROPERTIES TIMEOUT 240
                     PASS_REGULAR_EXPRESSION "transfer: sent, kept, received and refused; pictures as the references")
