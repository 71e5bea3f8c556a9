# Every text of the months run (at 240 x 280 and at the window's first size), the share-out run and
# the tight-texts run inside its window and clear of its neighbours and of the figures and marks beside
# it, in both languages (text_bounds.sh).
foreach(lang ja en)
  add_test(NAME app_game_text_bounds_months_${lang}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/text_bounds.sh $<TARGET_FILE:vmf_game>
                   ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/months_play_run.txt
                   ${CMAKE_CURRENT_BINARY_DIR}/app_game_text_bounds_months_${lang} ${lang})
  set_tests_properties(app_game_text_bounds_months_${lang} PROPERTIES TIMEOUT 1800 COST 1000
                       PASS_REGULAR_EXPRESSION "every text inside its window")
  add_test(NAME app_game_text_bounds_months_default_${lang}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/text_bounds.sh $<TARGET_FILE:vmf_game>
                   ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/months_default_run.txt
                   ${CMAKE_CURRENT_BINARY_DIR}/app_game_text_bounds_months_default_${lang} ${lang})
  set_tests_properties(app_game_text_bounds_months_default_${lang} PROPERTIES TIMEOUT 1800 COST 1000
                       PASS_REGULAR_EXPRESSION "every text inside its window")
  add_test(NAME app_game_text_bounds_share_out_${lang}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/text_bounds.sh $<TARGET_FILE:vmf_game>
                   ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/share_out_run.txt
                   ${CMAKE_CURRENT_BINARY_DIR}/app_game_text_bounds_share_out_${lang} ${lang} --developer)
  set_tests_properties(app_game_text_bounds_share_out_${lang} PROPERTIES
                       PASS_REGULAR_EXPRESSION "every text inside its window")
  add_test(NAME app_game_text_bounds_tight_texts_${lang}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/text_bounds.sh $<TARGET_FILE:vmf_game>
                   ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/tight_texts_run.txt
                   ${CMAKE_CURRENT_BINARY_DIR}/app_game_text_bounds_tight_texts_${lang} ${lang})
  set_tests_properties(app_game_text_bounds_tight_texts_${lang} PROPERTIES
                       PASS_REGULAR_EXPRESSION "every text inside its window")
endforeach()
# The check itself on a made-up frame: each fault it reports (a figure off its plate, a text over a
# mark or a figure among them), and the outline copies, close lines and badge texts it lets be.
add_test(NAME app_text_bounds_check
         COMMAND sh -c "awk -v W=120 -v H=300 -f '${CMAKE_CURRENT_SOURCE_DIR}/text_bounds.awk' '${CMAKE_CURRENT_SOURCE_DIR}/fixtures/text_bounds_faults.draw.txt' | diff '${CMAKE_CURRENT_SOURCE_DIR}/fixtures/text_bounds_faults.expected' -")
