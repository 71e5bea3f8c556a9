# vmf_game --developer on map 0: every post opened from the debug menu, then a walker's role list,
# a post chosen and its exam taken to the result; weeks later the sets of buildings, an event's
# notice and the yearly review's history graph.
add_test(NAME app_game_role_exam
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/role_exam.sh $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/role_exam_run.txt ${CMAKE_CURRENT_BINARY_DIR}/app_game_role_exam
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden/role_exam)
set_tests_properties(app_game_role_exam PROPERTIES PASS_REGULAR_EXPRESSION "pictures as the references")
