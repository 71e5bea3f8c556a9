# vmf_game on map 0: the share-out window refusing an empty delivery and paying a full one.
foreach(lang ja en)
  add_test(NAME app_game_share_out_${lang}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/share_out.sh $<TARGET_FILE:vmf_game>
                   ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/share_out_run.txt
                   ${CMAKE_CURRENT_BINARY_DIR}/app_game_share_out_${lang}
                   ${CMAKE_CURRENT_SOURCE_DIR}/golden/share_out ${lang})
  set_tests_properties(app_game_share_out_${lang} PROPERTIES PASS_REGULAR_EXPRESSION "pictures as the references")
endforeach()
