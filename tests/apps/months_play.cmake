# vmf_game played for months on map 0 (tests/apps/fixtures/months_play_run.txt): the whole game by
# taps and keys, its end state checked against the ledger. About ten minutes under the sanitizers.
add_test(NAME app_game_months_play
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/months_play.sh $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/months_play_run.txt ${CMAKE_CURRENT_BINARY_DIR}/app_game_months_play
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden/months_play)
set_tests_properties(app_game_months_play PROPERTIES TIMEOUT 1800 COST 1000 PASS_REGULAR_EXPRESSION "money as the ledger, pictures as the references")
# The same game at the window's first size (tests/apps/fixtures/months_default_run.txt): every screen
# of the run whole, the frame panel with its pad, and the run ends by the system menu's quit; the
# next start shows the saves in the slot popup (months_default_next_run.txt).
add_test(NAME app_game_months_default
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/months_play.sh $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/months_default_run.txt ${CMAKE_CURRENT_BINARY_DIR}/app_game_months_default
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden/months_default
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/months_default_next_run.txt)
set_tests_properties(app_game_months_default PROPERTIES TIMEOUT 1800 COST 1000 PASS_REGULAR_EXPRESSION "money as the ledger, pictures as the references")
