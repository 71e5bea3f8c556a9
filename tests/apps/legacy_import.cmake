# vmf_game over a previous generation's entries: the import's notice, then the imported positions.
add_test(NAME app_game_legacy_import
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/legacy_import.sh $<TARGET_FILE:vmf_game> $<TARGET_FILE:test_game_app>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/legacy_import_boot_run.txt
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/legacy_import_continue_run.txt
                 ${CMAKE_CURRENT_BINARY_DIR}/app_game_legacy_import ${CMAKE_CURRENT_SOURCE_DIR}/golden/legacy_import)
set_tests_properties(app_game_legacy_import PROPERTIES PASS_REGULAR_EXPRESSION "pictures as the references")
