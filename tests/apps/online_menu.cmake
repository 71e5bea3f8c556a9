# The online menu scene: the register flow against the loopback server, the first start that opens
# it by itself, and its pages opened directly at a few updates of their timers.
set(online_menu_args sh ${CMAKE_CURRENT_SOURCE_DIR}/online_menu.sh $<TARGET_FILE:vmf_game> $<TARGET_FILE:vmf_game_server>
    ${CMAKE_CURRENT_SOURCE_DIR}/fixtures)
add_test(NAME app_game_online_menu_server
         COMMAND ${online_menu_args} ${CMAKE_CURRENT_BINARY_DIR}/app_game_online_menu_server
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden/online_menu server)
set_tests_properties(app_game_online_menu_server PROPERTIES TIMEOUT 300
                     PASS_REGULAR_EXPRESSION "registered, listed, the own code shown and the failed register reported")
add_test(NAME app_game_online_menu_first_start
         COMMAND ${online_menu_args} ${CMAKE_CURRENT_BINARY_DIR}/app_game_online_menu_first_start
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden/online_menu first-start)
set_tests_properties(app_game_online_menu_first_start PROPERTIES TIMEOUT 120
                     PASS_REGULAR_EXPRESSION "page 0 opened by the session and the name registered|references updated")
add_test(NAME app_game_online_menu_dialogs
         COMMAND ${online_menu_args} ${CMAKE_CURRENT_BINARY_DIR}/app_game_online_menu_dialogs
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden/online_menu pages 1:c 4:c 5:c 6:c 8:c 9:c 10:c 11:c)
set_tests_properties(app_game_online_menu_dialogs PROPERTIES TIMEOUT 300 PASS_REGULAR_EXPRESSION "the pages as their references")
add_test(NAME app_game_online_menu_timed
         COMMAND ${online_menu_args} ${CMAKE_CURRENT_BINARY_DIR}/app_game_online_menu_timed
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden/online_menu pages 7:bc 12:abc 13:bc 14:c 15:c)
set_tests_properties(app_game_online_menu_timed PROPERTIES TIMEOUT 300 PASS_REGULAR_EXPRESSION "the pages as their references")
add_test(NAME app_game_online_menu_placed
         COMMAND ${online_menu_args} ${CMAKE_CURRENT_BINARY_DIR}/app_game_online_menu_placed
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden/online_menu placed)
set_tests_properties(app_game_online_menu_placed PROPERTIES TIMEOUT 120
                     PASS_REGULAR_EXPRESSION "page 0 whole in the middle of both screens|references updated")
add_test(NAME app_game_online_menu_friends
         COMMAND ${online_menu_args} ${CMAKE_CURRENT_BINARY_DIR}/app_game_online_menu_friends
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden/online_menu friends)
set_tests_properties(app_game_online_menu_friends PROPERTIES TIMEOUT 120
                     PASS_REGULAR_EXPRESSION "the friends' offer opened once, answered, and no page left")
