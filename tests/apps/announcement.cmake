# vmf_game --open announcement: the reveal, the close button and the title after it, in both languages.
foreach(lang en ja)
  add_test(NAME app_game_announcement_${lang}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/announcement.sh $<TARGET_FILE:vmf_game>
                   ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/announcement_run.txt ${CMAKE_CURRENT_BINARY_DIR}/app_game_announcement_${lang}
                   ${CMAKE_CURRENT_SOURCE_DIR}/golden/announcement ${lang})
  set_tests_properties(app_game_announcement_${lang} PROPERTIES
                       PASS_REGULAR_EXPRESSION "revealed, closed by its button; pictures as the references")
endforeach()
