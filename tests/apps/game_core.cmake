# vmf_game runs through the application core: one progress line per simulated second, then the
# core's shutdown line when the host sends the quit message.
add_test(NAME app_game_core_shutdown COMMAND vmf_game --data-dir ${CMAKE_CURRENT_BINARY_DIR}/app_game_core_shutdown_home --headless --frames 30)
set_tests_properties(app_game_core_shutdown PROPERTIES PASS_REGULAR_EXPRESSION "frame 11, 1066 ms\n.*frame 25, 2016 ms\n.*shutdown: 30 updates, 30 repaints\n(audio stop title_intro.wav\n)?done: 30 frames\n")
# The game's settings class clears the off-device switch at awake: the program takes the device's branches.
add_test(NAME app_game_core_on_device COMMAND vmf_game --data-dir ${CMAKE_CURRENT_BINARY_DIR}/app_game_core_on_device_home --headless --frames 3)
set_tests_properties(app_game_core_on_device PROPERTIES PASS_REGULAR_EXPRESSION "settings: on device\n")
# The start-up's language pack for the desktop's language.
add_test(NAME app_game_core_language_pack COMMAND vmf_game --data-dir ${CMAKE_CURRENT_BINARY_DIR}/app_game_core_language_pack_home --headless --frames 3 --lang en)
set_tests_properties(app_game_core_language_pack PROPERTIES PASS_REGULAR_EXPRESSION "language pack: [^\n]*, code en\n")
