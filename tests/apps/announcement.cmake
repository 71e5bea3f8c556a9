# vmf_game --open announcement with the loopback server's content: the reveal, the close button and
# the title after it, in both languages.
foreach(lang en ja)
  add_test(NAME app_game_announcement_${lang}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/announcement.sh $<TARGET_FILE:vmf_game> $<TARGET_FILE:vmf_game_server>
                   ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/announcement_run.txt ${CMAKE_CURRENT_BINARY_DIR}/app_game_announcement_${lang}
                   ${CMAKE_CURRENT_SOURCE_DIR}/golden/announcement ${lang})
  set_tests_properties(app_game_announcement_${lang} PROPERTIES
                       TIMEOUT 120 PASS_REGULAR_EXPRESSION "revealed, closed by its button; pictures as the references")
endforeach()
