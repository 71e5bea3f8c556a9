# Every program's command line in one table (command_lines/check.cmake): --help, a command line it
# cannot take, and failures that must stay one line and exit 1.
set(command_line_programs GAME vmf_game PROBE vmf_probe SCENE_SHELL scene_shell_demo TEST_CARD vmf_test_card
    DATA_BUILD vmf_data_build DATA_DUMP vmf_data_dump DATA_GEN vmf_data_gen MAP_GEN vmf_map_gen
    CAPTION_SHEET vmf_caption_sheet LABEL_SHEET vmf_label_sheet LANGUAGE_DATA vmf_language_data PART_TABLE vmf_part_table
    RECORD_DUMP vmf_record_dump SJIS_TABLES vmf_sjis_tables SLOT_LIST vmf_slot_list SYSTEM_PACK vmf_system_pack
    TEST_FONT vmf_test_font SIM vmf_sim GAME_SERVER vmf_game_server DESKTOP_ICON vmf_desktop_icon
    RANDOM_SCRIPT vmf_random_script)
set(command_line_defs "")
while(command_line_programs)
  list(POP_FRONT command_line_programs var target)
  list(APPEND command_line_defs "-D${var}=$<TARGET_FILE:${target}>")
endwhile()
# The one script of tools/ (run by hand from the repository root).
find_program(VMF_PYTHON3 python3 REQUIRED)
list(APPEND command_line_defs "-DZONE_IDS=${VMF_PYTHON3}\;${CMAKE_SOURCE_DIR}/tools/zone_ids.py")
add_test(NAME app_command_lines
         COMMAND ${CMAKE_COMMAND} ${command_line_defs} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/command_lines
                 -DFOLDER=${CMAKE_CURRENT_SOURCE_DIR}/fixtures -DTEXT=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/greeting_utf8.txt
                 -DRES=${VMF_BUILT_RESOURCES}
                 -DPACK=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/user_pack_fr.pack
                 -DSPRITES=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/atlas_sprites
                 -DPARTS=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/atlas_tiles.parts.txt
                 -DSYSTEM_ART=${CMAKE_SOURCE_DIR}/data/art/system -P ${CMAKE_CURRENT_SOURCE_DIR}/command_lines/check.cmake)
