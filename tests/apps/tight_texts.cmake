# vmf_game on map 0: texts in tight boxes (a money plate, the status title, a sites list, the notice
# that no item can be used).
foreach(lang ja en)
  add_test(NAME app_game_tight_texts_${lang}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tight_texts.sh $<TARGET_FILE:vmf_game>
                   ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/tight_texts_run.txt
                   ${CMAKE_CURRENT_BINARY_DIR}/app_game_tight_texts_${lang}
                   ${CMAKE_CURRENT_SOURCE_DIR}/golden/tight_texts ${lang})
  set_tests_properties(app_game_tight_texts_${lang} PROPERTIES PASS_REGULAR_EXPRESSION "pictures as the references")
endforeach()
