# vmf_game against the loopback game server.
add_test(NAME app_game_online_run
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/online_run.sh $<TARGET_FILE:vmf_game> $<TARGET_FILE:vmf_game_server>
                 ${CMAKE_CURRENT_BINARY_DIR}/app_game_online_run)
set_tests_properties(app_game_online_run PROPERTIES TIMEOUT 120
                     PASS_REGULAR_EXPRESSION "online: usage record and version query served, both logs checked")
# The data-transfer screen opened above the title with a saved game in slot 1: the menu, the send
# while the server holds a reply, the package kept by the server, the receive of a debug run and a
# refused send.
add_test(NAME app_game_transfer_runs
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/transfer_runs.sh $<TARGET_FILE:vmf_game> $<TARGET_FILE:vmf_game_server>
                 $<TARGET_FILE:test_game_save> ${CMAKE_CURRENT_SOURCE_DIR}/fixtures ${CMAKE_SOURCE_DIR}/data/settings
                 ${CMAKE_CURRENT_BINARY_DIR}/app_game_transfer_runs ${CMAKE_CURRENT_SOURCE_DIR}/golden/transfer)
set_tests_properties(app_game_transfer_runs PROPERTIES TIMEOUT 240
                     PASS_REGULAR_EXPRESSION "transfer: sent, kept, received and refused; pictures as the references")
# Online scenes opened above the title against the server: the ranking's town list after a refresh
# and its top lists, and the daily grant's token and poll up to the amount window.
foreach(entry "ranking_towns|ranking|-" "ranking_top|ranking:1|-" "grant|grant|visible-run-device")
  string(REPLACE "|" ";" run "${entry}")
  list(GET run 0 name)
  list(GET run 1 open)
  list(GET run 2 value)
  add_test(NAME app_online_scene_${name}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/online_scene_run.sh $<TARGET_FILE:vmf_game>
                   $<TARGET_FILE:vmf_game_server> ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/${name}_run.txt
                   ${CMAKE_CURRENT_BINARY_DIR}/app_online_scene_${name} ${CMAKE_CURRENT_SOURCE_DIR}/golden/online
                   ${open} ${value} ${name}.png)
  set_tests_properties(app_online_scene_${name} PROPERTIES TIMEOUT 120
                       PASS_REGULAR_EXPRESSION "pictures as the reference|references updated")
endforeach()
# The ranking's download: another device's saved game seeded as a town's save, downloaded, stored
# and shown on the map.
add_test(NAME app_online_ranking_download
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/ranking_download_run.sh $<TARGET_FILE:vmf_game>
                 $<TARGET_FILE:vmf_game_server> $<TARGET_FILE:test_game_online> ${CMAKE_CURRENT_SOURCE_DIR}/fixtures
                 ${CMAKE_SOURCE_DIR}/data/settings ${CMAKE_CURRENT_BINARY_DIR}/app_online_ranking_download
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden/online)
set_tests_properties(app_online_ranking_download PROPERTIES TIMEOUT 120
                     PASS_REGULAR_EXPRESSION "pictures as the references|references updated")
# The language packs' scene: Add, Install and an address on the server, the download behind the
# busy scene, the pack applied.
add_test(NAME app_game_language_pack_run
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/language_pack_run.sh $<TARGET_FILE:vmf_game> $<TARGET_FILE:vmf_game_server>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/language_pack_run.txt ${CMAKE_CURRENT_BINARY_DIR}/app_game_language_pack_run
                 ${CMAKE_CURRENT_SOURCE_DIR}/golden/language_pack)
set_tests_properties(app_game_language_pack_run PROPERTIES TIMEOUT 120
                     PASS_REGULAR_EXPRESSION "panels, download and pack as the references|references updated")
# The device registers with the web server through the grant, and the next grant request carries
# the stored web value it was issued.
add_test(NAME app_online_register_grant
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/online_register_run.sh $<TARGET_FILE:vmf_game>
                 $<TARGET_FILE:vmf_game_server> ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/register_run.txt
                 ${CMAKE_CURRENT_BINARY_DIR}/app_online_register_grant)
set_tests_properties(app_online_register_grant PROPERTIES TIMEOUT 120
                     PASS_REGULAR_EXPRESSION "register: the device registered and the grant carried its stored value")
# The game's own share action: the online menu list's share button writes the invitation to the
# share folder and puts it on the clipboard.
add_test(NAME app_online_menu_share
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/online_share_run.sh $<TARGET_FILE:vmf_game>
                 $<TARGET_FILE:vmf_game_server> ${CMAKE_CURRENT_SOURCE_DIR}/fixtures
                 ${CMAKE_CURRENT_BINARY_DIR}/app_online_menu_share)
set_tests_properties(app_online_menu_share PROPERTIES TIMEOUT 120
                     PASS_REGULAR_EXPRESSION "share: the invitation written to the share folder and put on the clipboard")
# The desktop's web view in a window under Xvfb against the server: placement, the navigation
# policy, the close button (label webview: WebKitGTK, its own web process). WebKit's libraries are
# not built for the sanitizers, and its engine's large address-space reservations do not sit well
# beside their shadow memory: the sanitizer trees skip the test, as a tree without the view does.
set(web_view_run 1)
if(VMF_SANITIZE OR VMF_THREAD_SANITIZE OR NOT VMF_WEB_VIEW)
  set(web_view_run 0)
endif()
add_test(NAME app_web_view_window
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/web_view.sh $<TARGET_FILE:vmf_game> $<TARGET_FILE:vmf_game_server>
                 ${CMAKE_CURRENT_BINARY_DIR}/app_web_view_window)
set_tests_properties(app_web_view_window PROPERTIES TIMEOUT 240 SKIP_RETURN_CODE 77 RESOURCE_LOCK display LABELS webview
                     ENVIRONMENT "VMF_WEB_VIEW_RUN=${web_view_run}")
