# The shell's busy label and F2's text entry drawn in Japanese and in English: the headless
# screenshots are the references'.
add_test(NAME app_game_language_shots
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/language_shots.sh $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/text_entry_shot.txt ${CMAKE_CURRENT_BINARY_DIR}/language_shots
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden ja en)
set_tests_properties(app_game_language_shots PROPERTIES PASS_REGULAR_EXPRESSION "as the references")
# The name entry on the plugin's panel: a forbidden character and its alert, then the mended name.
add_test(NAME app_game_name_entry
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/name_entry.sh $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/name_entry_run.txt ${CMAKE_CURRENT_BINARY_DIR}/app_game_name_entry
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden)
set_tests_properties(app_game_name_entry PROPERTIES PASS_REGULAR_EXPRESSION "the name and the pictures as the references")
