# A new player's town on maps 0 and 1 that follows the guide (growth.sh): a newcomer within three
# months and the second year's net above zero, in both languages.
foreach(map 0 1)
  foreach(lang ja en)
    add_test(NAME app_game_growth_map${map}_${lang}
             COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/growth.sh $<TARGET_FILE:vmf_game>
                     ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/growth_map${map}_run.txt
                     ${CMAKE_CURRENT_BINARY_DIR}/app_game_growth_map${map}_${lang} ${lang})
    set_tests_properties(app_game_growth_map${map}_${lang} PROPERTIES TIMEOUT 1800 COST 500
                         PASS_REGULAR_EXPRESSION "year 2 to week [0-9]+: .* net [+]")
  endforeach()
endforeach()
