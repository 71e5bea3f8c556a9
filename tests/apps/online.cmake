# vmf_game against the loopback game server.
add_test(NAME app_game_online_run
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/online_run.sh $<TARGET_FILE:vmf_game> $<TARGET_FILE:vmf_game_server>
                 ${CMAKE_CURRENT_BINARY_DIR}/app_game_online_run)
set_tests_properties(app_game_online_run PROPERTIES TIMEOUT 120
                     PASS_REGULAR_EXPRESSION "online: usage record and version query served, both logs checked")
