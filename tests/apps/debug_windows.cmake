# vmf_game --developer on map 0: the debug menu's pages, the inspectors, the gallery and the viewer.
foreach(lang ja en)
  add_test(NAME app_game_debug_windows_${lang}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/debug_windows.sh $<TARGET_FILE:vmf_game>
                   ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/debug_windows_run.txt
                   ${CMAKE_CURRENT_BINARY_DIR}/app_game_debug_windows_${lang}
                   ${CMAKE_CURRENT_SOURCE_DIR}/golden/debug_windows ${lang})
  set_tests_properties(app_game_debug_windows_${lang} PROPERTIES PASS_REGULAR_EXPRESSION "pictures as the references")
endforeach()
