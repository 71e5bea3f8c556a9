# vmf_game runs.
# The game runs at 20 frames a second from the end of its first frame; while the boot loads, each
# update also pauses 50 ms of the clock for the loader.
add_test(NAME app_game_headless_frames COMMAND vmf_game --data-dir ${CMAKE_CURRENT_BINARY_DIR}/app_game_headless_frames_home --headless --frames 61)
set_tests_properties(app_game_headless_frames PROPERTIES PASS_REGULAR_EXPRESSION "frame 11, 1066 ms.*frame 25, 2016 ms.*frame 45, 3016 ms.*done: 61 frames")
add_test(NAME app_game_headless_script COMMAND vmf_game --data-dir ${CMAKE_CURRENT_BINARY_DIR}/app_game_headless_script_home --headless --frames 10 --script ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/headless_run.txt)
set_tests_properties(app_game_headless_script PROPERTIES PASS_REGULAR_EXPRESSION "screenshot at frame 6: headless_shot.png\n.*done: 10 frames")
add_test(NAME app_game_bad_script COMMAND vmf_game --data-dir ${CMAKE_CURRENT_BINARY_DIR}/app_game_bad_script_home --headless --script ${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt)
set_tests_properties(app_game_bad_script PROPERTIES WILL_FAIL TRUE)
add_test(NAME app_game_no_display COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY $<TARGET_FILE:vmf_game> --data-dir ${CMAKE_CURRENT_BINARY_DIR}/app_game_no_display_home --frames 3)
set_tests_properties(app_game_no_display PROPERTIES WILL_FAIL TRUE)
add_test(NAME app_game_window COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/window_test.sh $<TARGET_FILE:vmf_game> ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/window_run.txt window_test_shot.png)
set_tests_properties(app_game_window PROPERTIES RESOURCE_LOCK display SKIP_RETURN_CODE 77 FAIL_REGULAR_EXPRESSION "no display|cannot|failed"
                      PASS_REGULAR_EXPRESSION "window 480x560.*no audio device: sound plays on the null device.*screenshot at frame 4: window_test_shot.png.*done: 5 frames.*screenshot written|skipped")
# Waits on the clock while the application is inactive end (the fake clock moves with the host's
# sleeps); the ThreadSanitizer run plays them too, since workers read that clock.
add_dependencies(vmf_thread_tests vmf_game)
add_test(NAME app_game_headless_focus_lost COMMAND vmf_game --data-dir ${CMAKE_CURRENT_BINARY_DIR}/app_game_headless_focus_lost_home --headless --frames 100 --script ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/focus_lost_run.txt)
set_tests_properties(app_game_headless_focus_lost PROPERTIES TIMEOUT 60 LABELS threads FAIL_REGULAR_EXPRESSION "Sanitizer"
                     PASS_REGULAR_EXPRESSION "done: 20 frames")
add_test(NAME app_game_headless_focus_pause COMMAND vmf_game --data-dir ${CMAKE_CURRENT_BINARY_DIR}/app_game_headless_focus_pause_home --headless --frames 100 --script ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/focus_pause_run.txt)
set_tests_properties(app_game_headless_focus_pause PROPERTIES TIMEOUT 60 LABELS threads FAIL_REGULAR_EXPRESSION "Sanitizer"
                     PASS_REGULAR_EXPRESSION "frame 17, 2066 ms\n.*frame 26, 3066 ms\n.*frame 45, 4016 ms\n.*frame 55, 5116 ms\n.*shutdown: 50 updates, 50 repaints\n(audio stop title_intro.wav\n)?done: 60 frames")
add_test(NAME app_game_profiler_table COMMAND vmf_game --data-dir ${CMAKE_CURRENT_BINARY_DIR}/app_game_profiler_table_home --headless --frames 102 --script ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/profiler_run.txt)
set_tests_properties(app_game_profiler_table PROPERTIES PASS_REGULAR_EXPRESSION "screenshot at frame 100: game_profiler_shot.png\n.*done: 102 frames")
# The game's start twice on one data folder, in both languages: the settings are made, saved and
# then loaded, and the boot scene's picture is the reference's.
foreach(lang en ja)
  add_test(NAME app_game_boot_${lang}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/game_boot.sh $<TARGET_FILE:vmf_game> $<TARGET_FILE:vmf_slot_list>
                   ${CMAKE_SOURCE_DIR}/data/settings/save_scramble_key.txt ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/boot_run.txt
                   ${CMAKE_CURRENT_BINARY_DIR}/app_game_boot_${lang} ${CMAKE_CURRENT_SOURCE_DIR}/golden/boot_${lang}.png ${lang})
  set_tests_properties(app_game_boot_${lang} PROPERTIES PASS_REGULAR_EXPRESSION "settings made, then loaded; pictures as the reference")
endforeach()
# The start-up title while the packs load, in both languages, then a tap on the title.
foreach(lang en ja)
  add_test(NAME app_game_title_${lang}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/game_title.sh $<TARGET_FILE:vmf_game>
                   ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/boot_title_run.txt ${CMAKE_CURRENT_BINARY_DIR}/app_game_title_${lang}
                   ${CMAKE_CURRENT_SOURCE_DIR}/golden ${lang})
  set_tests_properties(app_game_title_${lang} PROPERTIES PASS_REGULAR_EXPRESSION "states, packs and pictures as the reference")
endforeach()
# The title and a new game, in both languages: intro, menu, positions, map choice, names, parameters.
foreach(lang en ja)
  add_test(NAME app_game_title_flow_${lang}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/game_title_flow.sh $<TARGET_FILE:vmf_game>
                   ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/title_new_game_run.txt ${CMAKE_CURRENT_BINARY_DIR}/app_game_title_flow_${lang}
                   ${CMAKE_CURRENT_SOURCE_DIR}/golden/title ${lang})
  set_tests_properties(app_game_title_flow_${lang} PROPERTIES PASS_REGULAR_EXPRESSION "new game started; pictures as the reference")
endforeach()
# The same start in a window.
add_test(NAME app_game_boot_window COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/window_test.sh $<TARGET_FILE:vmf_game> ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/boot_run.txt boot_shot.png)
set_tests_properties(app_game_boot_window PROPERTIES RESOURCE_LOCK display SKIP_RETURN_CODE 77 FAIL_REGULAR_EXPRESSION "no display|cannot|failed"
                      PASS_REGULAR_EXPRESSION "settings: (created|loaded).*screenshot at frame 4: boot_shot.png.*screenshot written|skipped")
# Escape's quit question in a window: drawn over the game and answered while the frames go on.
add_test(NAME app_game_window_quit COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/window_quit.sh $<TARGET_FILE:vmf_game> ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/window_quit_run.txt ${CMAKE_CURRENT_BINARY_DIR}/window_quit)
set_tests_properties(app_game_window_quit PROPERTIES RESOURCE_LOCK display SKIP_RETURN_CODE 77 TIMEOUT 120)
# The map screen of map 0 in both languages: ground, water, buildings, walkers and the top bar,
# no missing picture, the frames as the references.
foreach(lang en ja)
  add_test(NAME app_game_map_screen_${lang}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/map_screen.sh $<TARGET_FILE:vmf_game>
                   ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/map_screen_run.txt ${CMAKE_CURRENT_BINARY_DIR}/app_game_map_screen_${lang}
                   ${CMAKE_CURRENT_SOURCE_DIR}/golden/map ${lang})
  set_tests_properties(app_game_map_screen_${lang} PROPERTIES PASS_REGULAR_EXPRESSION "no missing art, pictures as the reference")
  # Map 5 from the title: an event message sliding in, its raised ground after a drag, 200 % and 60 %.
  add_test(NAME app_game_map_screen_map5_${lang}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/map_screen.sh $<TARGET_FILE:vmf_game>
                   ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/map_screen_map5_run.txt
                   ${CMAKE_CURRENT_BINARY_DIR}/app_game_map_screen_map5_${lang} ${CMAKE_CURRENT_SOURCE_DIR}/golden/map ${lang} 5)
  set_tests_properties(app_game_map_screen_map5_${lang} PROPERTIES PASS_REGULAR_EXPRESSION "no missing art, pictures as the reference")
endforeach()
# A new game saved from the system menu and quit through message 150, continued on a second start
# on the same data folder, then deleted on a third (with the attract display), in both languages.
foreach(lang en ja)
  add_test(NAME app_game_continue_${lang}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/game_continue.sh $<TARGET_FILE:vmf_game>
                   ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/title_save_quit_run.txt
                   ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/title_continue_run.txt
                   ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/title_delete_run.txt
                   ${CMAKE_CURRENT_BINARY_DIR}/app_game_continue_${lang} ${CMAKE_CURRENT_SOURCE_DIR}/golden/title ${lang})
  set_tests_properties(app_game_continue_${lang} PROPERTIES PASS_REGULAR_EXPRESSION "saved, continued and deleted; pictures as the reference")
endforeach()
# The settings file emptied, cut, flipped, replaced by random bytes, a folder, a FIFO or a link to
# /dev/zero, or removed: each start sets it aside, tells the player, rebuilds it from the game
# files and continues the intact save, in both languages.
foreach(lang en ja)
  add_test(NAME app_game_settings_damage_${lang}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/settings_damage.sh $<TARGET_FILE:vmf_game>
                   ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/title_save_quit_run.txt
                   ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/settings_rebuilt_continue_run.txt
                   ${CMAKE_CURRENT_BINARY_DIR}/app_game_settings_damage_${lang} ${lang})
  set_tests_properties(app_game_settings_damage_${lang} PROPERTIES
                       PASS_REGULAR_EXPRESSION "13 damages set aside, the settings rebuilt and the save continued")
endforeach()

# A quit in the middle of a month, then the automatic and the manual save continued: the month
# start and the hand-made save are what the quit kept.
add_test(NAME app_game_quit_keeps
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/game_quit_keeps.sh $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/quit_mid_month_run.txt
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/quit_continue_auto_run.txt
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/quit_continue_manual_run.txt
                 ${CMAKE_CURRENT_BINARY_DIR}/app_game_quit_keeps)
set_tests_properties(app_game_quit_keeps PROPERTIES PASS_REGULAR_EXPRESSION "the automatic save kept week 16 and the manual save week 12")
# The native start-up movie and logo over the title (vmf_game --open start-up-logo), played out
# and skipped.
add_test(NAME app_game_start_up_logo
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/start_up_logo.sh $<TARGET_FILE:vmf_game>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/start_up_logo_run.txt
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/start_up_skip_run.txt ${CMAKE_CURRENT_BINARY_DIR}/app_game_start_up_logo
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden/start_up_logo)
set_tests_properties(app_game_start_up_logo PROPERTIES PASS_REGULAR_EXPRESSION "the movie, then fade-in, hold, fade-out and the title as the references; a skip starts the logo")
