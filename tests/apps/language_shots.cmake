# The shell's busy label and F2's text entry drawn in Japanese and in English: the headless
# screenshots are the references'.
add_test(NAME app_game_language_shots
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/language_shots.sh $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/text_entry_shot.txt ${CMAKE_CURRENT_BINARY_DIR}/language_shots
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden ja en)
set_tests_properties(app_game_language_shots PROPERTIES PASS_REGULAR_EXPRESSION "as the references")
# The name entry keeps 14 of the 20 letters a script types.
add_test(NAME app_game_name_entry_cut
         COMMAND vmf_game --headless --kit-gallery 0 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/app_game_name_entry_cut
                 --screenshot-dir ${CMAKE_CURRENT_BINARY_DIR}/app_game_name_entry_cut
                 --script ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/name_entry_run.txt)
set_tests_properties(app_game_name_entry_cut PROPERTIES PASS_REGULAR_EXPRESSION "text entry: \"ABCDEFGHIJKLMN\"\n")
