# vmf_game's kit gallery: every page in both languages is the stored reference; a page outside
# the gallery is a wrong command line.
foreach(lang en ja)
  add_test(NAME app_game_kit_gallery_${lang}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/kit_gallery.sh $<TARGET_FILE:vmf_game>
                   ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/kit_gallery_run.txt ${CMAKE_CURRENT_BINARY_DIR}/kit_gallery_${lang}
                   ${CMAKE_CURRENT_SOURCE_DIR}/golden/kit_gallery ${lang})
  set_tests_properties(app_game_kit_gallery_${lang} PROPERTIES PASS_REGULAR_EXPRESSION "as the references")
endforeach()
add_test(NAME app_game_kit_gallery_bad_page COMMAND vmf_game --headless --kit-gallery 99)
set_tests_properties(app_game_kit_gallery_bad_page PROPERTIES WILL_FAIL TRUE)
add_test(NAME app_game_kit_gallery_bad_page_exit COMMAND sh -c "$<TARGET_FILE:vmf_game> --headless --kit-gallery x; test $? -eq 2")
