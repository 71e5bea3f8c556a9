# vmf_game on map 0: the role list and a walker's exam, the two-entry sub-menu, the finder and the
# TableC entries opened by keys from a new game.
add_test(NAME app_game_windows_exam
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/windows_exam.sh $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/windows_exam_run.txt ${CMAKE_CURRENT_BINARY_DIR}/app_game_windows_exam
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden/windows_exam)
set_tests_properties(app_game_windows_exam PROPERTIES PASS_REGULAR_EXPRESSION "pictures as the references")
