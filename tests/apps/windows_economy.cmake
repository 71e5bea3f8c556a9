# vmf_game on map 0: the ledger, the photo gallery and the plan cards opened by keys.
foreach(lang ja en)
  add_test(NAME app_game_windows_economy_${lang}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/windows_economy.sh $<TARGET_FILE:vmf_game>
                   ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/windows_economy_run.txt
                   ${CMAKE_CURRENT_BINARY_DIR}/app_game_windows_economy_${lang}
                   ${CMAKE_CURRENT_SOURCE_DIR}/golden/windows_economy ${lang})
  set_tests_properties(app_game_windows_economy_${lang} PROPERTIES PASS_REGULAR_EXPRESSION "pictures as the references")
endforeach()
