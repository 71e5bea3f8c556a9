# vmf_probe commands on fixtures.
add_test(NAME probe_decode_utf8 COMMAND vmf_probe decode ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/greeting_utf8.txt)
set_tests_properties(probe_decode_utf8 PROPERTIES PASS_REGULAR_EXPRESSION "^charset: UTF-8\nこんにちは、朝の街\n")
add_test(NAME probe_decode_sjis COMMAND vmf_probe decode ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/greeting_sjis.txt)
set_tests_properties(probe_decode_sjis PROPERTIES PASS_REGULAR_EXPRESSION "^charset: Shift_JIS\nこんにちは、朝の街\n")
add_test(NAME probe_decode_fallback COMMAND vmf_probe decode ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/latin1_lead_end.txt)
set_tests_properties(probe_decode_fallback PROPERTIES PASS_REGULAR_EXPRESSION "^charset: none\ncaf�\n")
add_test(NAME probe_random COMMAND vmf_probe random 42 3)
set_tests_properties(probe_random PROPERTIES PASS_REGULAR_EXPRESSION "^1436392141\n452123292\n156182454\n$")
add_test(NAME probe_random_usage COMMAND vmf_probe random x 3)
set_tests_properties(probe_random_usage PROPERTIES WILL_FAIL TRUE)
add_test(NAME probe_path_walls COMMAND vmf_probe path ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/path_walls.map)
set_tests_properties(probe_path_walls PROPERTIES PASS_REGULAR_EXPRESSION "S1111\n\\*###1\n\\*\\*\\*91\n9#G11\ncells 6\ncost 520\n")
add_test(NAME probe_path_blocked COMMAND vmf_probe path ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/path_blocked.map)
set_tests_properties(probe_path_blocked PROPERTIES PASS_REGULAR_EXPRESSION "no path")
add_test(NAME probe_path_bad_map COMMAND vmf_probe path ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/path_bad.map)
set_tests_properties(probe_path_bad_map PROPERTIES WILL_FAIL TRUE)
add_test(NAME app_probe_date COMMAND vmf_probe date 1709210096789 "yyyy-MM-dd HH:mm:ss.fff EEEE ZZZ")
set_tests_properties(app_probe_date PROPERTIES PASS_REGULAR_EXPRESSION "^2024-02-29 21:34:56.789 Thursday Asia/Tokyo\n$" ENVIRONMENT "TZ=America/New_York")
add_test(NAME app_probe_date_out_of_range COMMAND vmf_probe date 300000000000000 "yyyy")
set_tests_properties(app_probe_date_out_of_range PROPERTIES WILL_FAIL TRUE)
# The drawing context's card: the headless picture matches the reference, and a window shows the same.
add_test(NAME app_probe_draw_card
         COMMAND vmf_probe draw-card --headless --out ${CMAKE_CURRENT_BINARY_DIR}/draw_card.png
                 --golden ${CMAKE_CURRENT_SOURCE_DIR}/golden/draw_card.png)
set_tests_properties(app_probe_draw_card PROPERTIES PASS_REGULAR_EXPRESSION "same as the reference")
add_test(NAME app_probe_draw_card_hosts_agree
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/test_card_compare.sh $<TARGET_FILE:vmf_probe>
                 ${CMAKE_CURRENT_BINARY_DIR}/draw_card draw-card)
set_tests_properties(app_probe_draw_card_hosts_agree PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME app_probe_draw_card_usage COMMAND vmf_probe draw-card --headless)
set_tests_properties(app_probe_draw_card_usage PROPERTIES WILL_FAIL TRUE)
# The system pack's pictures: the headless picture matches the reference, and a window shows the same.
add_test(NAME app_probe_sprite_card
         COMMAND vmf_probe sprite-card --headless --out ${CMAKE_CURRENT_BINARY_DIR}/sprite_card.png
                 --golden ${CMAKE_CURRENT_SOURCE_DIR}/golden/sprite_card.png)
set_tests_properties(app_probe_sprite_card PROPERTIES PASS_REGULAR_EXPRESSION "same as the reference")
add_test(NAME app_probe_sprite_card_hosts_agree
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/test_card_compare.sh $<TARGET_FILE:vmf_probe>
                 ${CMAKE_CURRENT_BINARY_DIR}/sprite_card sprite-card)
set_tests_properties(app_probe_sprite_card_hosts_agree PROPERTIES SKIP_RETURN_CODE 77)
# The text box: tagged, wrapped and shrunk texts in both languages match the reference; a
# revealing, blinking text plays with a text cache that stays flat.
add_test(NAME app_probe_text_box
         COMMAND vmf_probe text-box --headless --out ${CMAKE_CURRENT_BINARY_DIR}/text_box.png
                 --golden ${CMAKE_CURRENT_SOURCE_DIR}/golden/text_box.png)
set_tests_properties(app_probe_text_box PROPERTIES PASS_REGULAR_EXPRESSION "same as the reference")
add_test(NAME app_probe_text_box_play COMMAND vmf_probe text-box --headless --play 3)
set_tests_properties(app_probe_text_box_play PROPERTIES
                     PASS_REGULAR_EXPRESSION "second 1: 1 cached texts.*second 2: 1 cached texts.*second 3: 1 cached texts")
add_test(NAME app_probe_text_box_usage COMMAND vmf_probe text-box --headless)
set_tests_properties(app_probe_text_box_usage PROPERTIES WILL_FAIL TRUE)
# The text card: every line, arc and text form; the headless picture and draw log match the
# references, and a window shows the same picture.
add_test(NAME app_probe_text_card
         COMMAND vmf_probe text-card --headless --out ${CMAKE_CURRENT_BINARY_DIR}/text_card.png
                 --golden ${CMAKE_CURRENT_SOURCE_DIR}/golden/text_card.png
                 --log ${CMAKE_CURRENT_BINARY_DIR}/text_card.log
                 --golden-log ${CMAKE_CURRENT_SOURCE_DIR}/golden/text_card.log)
set_tests_properties(app_probe_text_card PROPERTIES
                     PASS_REGULAR_EXPRESSION "same as the reference.*the draw log is the reference's")
add_test(NAME app_probe_text_card_hosts_agree
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/test_card_compare.sh $<TARGET_FILE:vmf_probe>
                 ${CMAKE_CURRENT_BINARY_DIR}/text_card text-card)
set_tests_properties(app_probe_text_card_hosts_agree PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME app_probe_text_card_usage COMMAND vmf_probe text-card --headless --golden-log x.log)
set_tests_properties(app_probe_text_card_usage PROPERTIES WILL_FAIL TRUE)
# The atlas page: sprites packed into two atlases, their dumps, and a page drawn from them.
set(atlas_parts ${CMAKE_CURRENT_BINARY_DIR}/atlas_tiles.parts)
add_custom_command(OUTPUT ${atlas_parts}
                   COMMAND vmf_part_table ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/atlas_tiles.parts.txt ${atlas_parts}
                   DEPENDS vmf_part_table ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/atlas_tiles.parts.txt
                   COMMENT "Encoding the atlas page's part table")
add_custom_target(probe_atlas_parts ALL DEPENDS ${atlas_parts})
set(atlas_args atlas --sprites ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/atlas_sprites --parts ${atlas_parts})
add_test(NAME app_probe_atlas
         COMMAND vmf_probe ${atlas_args} --headless --out ${CMAKE_CURRENT_BINARY_DIR}/atlas_page
                 --golden ${CMAKE_CURRENT_SOURCE_DIR}/golden/atlas_page.png)
set_tests_properties(app_probe_atlas PROPERTIES PASS_REGULAR_EXPRESSION "same as the reference" FIXTURES_SETUP atlas_dump)
foreach(slot 0 1)
  add_test(NAME app_probe_atlas_layout_${slot}
           COMMAND ${CMAKE_COMMAND} -E compare_files
                   ${CMAKE_CURRENT_BINARY_DIR}/atlas_page/files/atlas_dumpatlas${slot}_layout.txt
                   ${CMAKE_CURRENT_SOURCE_DIR}/golden/atlas${slot}_layout.txt)
  set_tests_properties(app_probe_atlas_layout_${slot} PROPERTIES FIXTURES_REQUIRED atlas_dump)
endforeach()
add_test(NAME app_probe_atlas_hosts_agree
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/test_card_compare.sh $<TARGET_FILE:vmf_probe>
                 ${CMAKE_CURRENT_BINARY_DIR}/atlas_hosts ${atlas_args})
set_tests_properties(app_probe_atlas_hosts_agree PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME app_probe_atlas_usage COMMAND vmf_probe atlas --headless)
set_tests_properties(app_probe_atlas_usage PROPERTIES WILL_FAIL TRUE)
# An off-screen layer with tiles, text and a framed balloon cut by an obstacle, shown with the
# layer's blur off and on: each headless picture matches its reference, and a window shows the same.
add_test(NAME app_probe_layer_card
         COMMAND vmf_probe layer-card --headless --out ${CMAKE_CURRENT_BINARY_DIR}/layer_card.png
                 --golden ${CMAKE_CURRENT_SOURCE_DIR}/golden/layer_card.png)
set_tests_properties(app_probe_layer_card PROPERTIES PASS_REGULAR_EXPRESSION "same as the reference")
add_test(NAME app_probe_layer_card_blur
         COMMAND vmf_probe layer-card --blur --headless --out ${CMAKE_CURRENT_BINARY_DIR}/layer_card_blur.png
                 --golden ${CMAKE_CURRENT_SOURCE_DIR}/golden/layer_card_blur.png)
set_tests_properties(app_probe_layer_card_blur PROPERTIES PASS_REGULAR_EXPRESSION "same as the reference")
add_test(NAME app_probe_layer_card_hosts_agree
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/test_card_compare.sh $<TARGET_FILE:vmf_probe>
                 ${CMAKE_CURRENT_BINARY_DIR}/layer_card layer-card)
set_tests_properties(app_probe_layer_card_hosts_agree PROPERTIES SKIP_RETURN_CODE 77)
# Language packs over the data build's resources: the shipped list with ranks and flags, the
# locale's choice, a user pack applied and drawn (compared with the reference), the template job
# into a folder and a content scan against the probe's scripted service.
add_test(NAME app_probe_language_packs
         COMMAND vmf_probe language-packs ${VMF_BUILT_RESOURCES} --data ${CMAKE_CURRENT_BINARY_DIR}/language_packs
                 --locale de-AT --pack ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/user_pack_fr.pack
                 --out ${CMAKE_CURRENT_BINARY_DIR}/language_packs.png
                 --golden ${CMAKE_CURRENT_SOURCE_DIR}/golden/language_packs.png
                 --template ${CMAKE_CURRENT_BINARY_DIR}/language_packs/templates
                 --content ${CMAKE_CURRENT_BINARY_DIR}/language_packs/content.png)
set_tests_properties(app_probe_language_packs PROPERTIES PASS_REGULAR_EXPRESSION
  "pack de.pack,de_base.pack code de-DE base  rank 503 flags 3\npack fr.pack code fr-FR base  rank 402 flags 1\nhidden eo.pack code eo base  rank 0 flags 4\nchosen de.pack,de_base.pack, code de-DE\napplied [^\n]*user_pack_fr.pack: code fr-CA, base en, scale 90, folders fr-CA,fr\nlanguage-packs: same as the reference\ntemplate langpack__de.pack, [0-9]+ characters\ncontent 1: The harbour festival starts this week.")
add_test(NAME app_probe_language_packs_usage COMMAND vmf_probe language-packs ${VMF_BUILT_RESOURCES})
set_tests_properties(app_probe_language_packs_usage PROPERTIES WILL_FAIL TRUE)
add_test(NAME app_probe_platform COMMAND vmf_probe platform)
set_tests_properties(app_probe_platform PROPERTIES PASS_REGULAR_EXPRESSION
  "bundle identifier: [^\n]+\nbundle version: [^\n]+\nsystem version: 14\\.8\\.1 \\(14\\.8\\)\nos level: 21, os version: 5\\.0\\.2\nengine version number: [0-9]+\nbattery: state [1235], level [0-9]+\nstatus bar: 0 px\nnotch: no, side 0\nlanguage: [^\n]+\nzone: Asia/Tokyo, offset 32400000 ms\nother audio playing: no\n"
  ENVIRONMENT "TZ=Asia/Tokyo")
# The interstitial advert's overlay: the countdown boxes and the waiting box's dots.
add_test(NAME app_probe_advert_card
         COMMAND vmf_probe advert-card --headless --out ${CMAKE_CURRENT_BINARY_DIR}/advert_card.png
                 --golden ${CMAKE_CURRENT_SOURCE_DIR}/golden/advert_card.png)
set_tests_properties(app_probe_advert_card PROPERTIES PASS_REGULAR_EXPRESSION "same as the reference|references? updated")
add_test(NAME app_probe_sound_mix COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/sound_mix.sh $<TARGET_FILE:vmf_probe> sound_mix.raw)
set_tests_properties(app_probe_sound_mix PROPERTIES SKIP_RETURN_CODE 77 PASS_REGULAR_EXPRESSION "music [0-9.]+ effect [0-9.]+ ratio 0\\.[34]")
# The plugin's panels over a frame: the four language panels and the text panel in both languages.
add_test(NAME app_probe_native_ui
         COMMAND vmf_probe native-ui --headless --out ${CMAKE_CURRENT_BINARY_DIR}/native_ui.png
                 --golden ${CMAKE_CURRENT_SOURCE_DIR}/golden/native_ui.png)
set_tests_properties(app_probe_native_ui PROPERTIES PASS_REGULAR_EXPRESSION "same as the reference")
# The banner strip over the shipped banner archive: entry 0 first, then the banner after one change.
foreach(change 0 1)
  add_test(NAME app_probe_banner_${change}
           COMMAND vmf_probe banner --headless --resources ${VMF_BUILT_RESOURCES} --change ${change}
                   --out ${CMAKE_CURRENT_BINARY_DIR}/banner_${change}.png
                   --golden ${CMAKE_CURRENT_SOURCE_DIR}/golden/banner_${change}.png)
  set_tests_properties(app_probe_banner_${change} PROPERTIES PASS_REGULAR_EXPRESSION "same as the reference|references? updated")
endforeach()
