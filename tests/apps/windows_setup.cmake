# vmf_game --developer: the map list, the setup pages, the final evaluation and the opening ceremony.
foreach(lang ja en)
  add_test(NAME app_game_windows_setup_${lang}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/windows_setup.sh $<TARGET_FILE:vmf_game>
                   ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/windows_setup_run.txt
                   ${CMAKE_CURRENT_BINARY_DIR}/app_game_windows_setup_${lang}
                   ${CMAKE_CURRENT_SOURCE_DIR}/golden/windows_setup ${lang})
  set_tests_properties(app_game_windows_setup_${lang} PROPERTIES PASS_REGULAR_EXPRESSION "pictures as the references")
endforeach()
