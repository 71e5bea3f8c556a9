# vmf_game --open transfer: the transfer page (and its cursor on the second option) and module D's
# status box over the debug host.
add_test(NAME app_game_transfer_shots
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/transfer_shots.sh $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures ${CMAKE_CURRENT_BINARY_DIR}/app_game_transfer_shots
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden/online)
set_tests_properties(app_game_transfer_shots PROPERTIES PASS_REGULAR_EXPRESSION "the pictures as the references")
# Two data folders and one server: A issues a code, B enters it and takes A's files.
add_test(NAME app_game_transfer_devices
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/transfer_devices.sh $<TARGET_FILE:vmf_game>
                 $<TARGET_FILE:vmf_game_server> ${CMAKE_CURRENT_SOURCE_DIR}/fixtures
                 ${CMAKE_CURRENT_BINARY_DIR}/app_game_transfer_devices)
set_tests_properties(app_game_transfer_devices PROPERTIES TIMEOUT 300
                     PASS_REGULAR_EXPRESSION "A's files moved to B by code")
# A transfer made earlier from this device: the page asks first, both answers taken.
add_test(NAME app_game_transfer_stored
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/transfer_stored.sh $<TARGET_FILE:vmf_game>
                 $<TARGET_FILE:vmf_game_server> ${CMAKE_CURRENT_SOURCE_DIR}/fixtures
                 ${CMAKE_CURRENT_BINARY_DIR}/app_game_transfer_stored)
set_tests_properties(app_game_transfer_stored PROPERTIES TIMEOUT 300
                     PASS_REGULAR_EXPRESSION "the kept transfer asked for and taken, by its answer and by the code entry")
