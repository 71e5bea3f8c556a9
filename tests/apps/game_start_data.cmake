# vmf_game starts with the staged data build: the language pack the locale chooses, read through
# the language archive and the resource-entry file, and the common pack loaded on a worker, its
# main-thread steps and result in the run's log.
foreach(lang_pack en:builtin.secondary ja:builtin.primary)
  string(REPLACE ":" ";" parts ${lang_pack})
  list(GET parts 0 lang)
  list(GET parts 1 pack)
  set(home ${CMAKE_CURRENT_BINARY_DIR}/app_game_language_pack_${lang}_home)
  add_test(NAME app_game_language_pack_${lang}
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:vmf_game>
                   "-DARGS=--data-dir|${home}|--headless|--frames|3|--lang|${lang}" -DLOG=${home}/state/vmf.log
                   "-DEXPECT=Language pack chosen: ${pack}\n|language pack: ${pack}, code ${lang}\n"
                   "-DREJECT=language pack: none|Language pack not applied"
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/game_run/log_check.cmake)
endforeach()
set(home ${CMAKE_CURRENT_BINARY_DIR}/app_game_pack_worker_load_home)
add_test(NAME app_game_pack_worker_load
         COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:vmf_game> "-DARGS=--data-dir|${home}|--headless|--frames|3"
                 -DLOG=${home}/state/vmf.log
                 "-DEXPECT=\\[native\\] Sprite pack: main-thread step, 8 lines in [0-9]+ ms\n|game pack glyph.vpk: 2 images, 6 sprite sets, loaded on a worker\n|shutdown: "
                 "-DREJECT=not loaded|Sprite pack: [a-z ]+ failed"
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/game_run/log_check.cmake)
set_tests_properties(app_game_pack_worker_load PROPERTIES LABELS threads)
