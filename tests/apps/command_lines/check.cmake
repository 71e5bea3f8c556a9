cmake_policy(SET CMP0054 NEW)
# Runs every case of the table below and fails with the list of cases that went wrong. A case:
#   NAME|PROGRAM|EXIT|STREAM|PATTERN|ARG|ARG...
# PROGRAM is a variable holding the program's path; EXIT the status wanted; STREAM "out" or
# "err", the output PATTERN must match ("one-line" cases: the failure is the last line of the
# error output, whole). @WORK@ is a scratch folder, @FOLDER@ a folder, @TEXT@ a text file, @RES@
# the built resources, @NO_X@ a copy of them without the file X (which their name index still lists),
# @SPRITES@ and @PARTS@ the atlas page's sprites and part table text, @SYSTEM_ART@ the system
# pack's art folder; @WORK@/fifo is a FIFO, @WORK@/empty an empty folder.
# The golden-text cases hand a text file as the reference: refreshing references must not write over it.
unset(ENV{VMF_UPDATE_GOLDEN})
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(missing ENTRIES language/resource_entries.csv TABLES language/tables.vpk PACKS language_packs.vpk)
  if(missing MATCHES "/|[.]")
    file(COPY ${RES}/ DESTINATION ${WORK}/no_${key})
    file(REMOVE ${WORK}/no_${key}/${missing})
  else()
    set(key ${missing})
  endif()
endforeach()
# Targets that take no file: a FIFO (a write or read would wait for ever) and scripts with a bad number.
execute_process(COMMAND mkfifo ${WORK}/fifo RESULT_VARIABLE made_fifo)
if(NOT made_fifo EQUAL 0)
  message(FATAL_ERROR "cannot make the FIFO ${WORK}/fifo")
endif()
file(WRITE ${WORK}/tick_too_far.txt "tick 99999999999\n")
file(WRITE ${WORK}/tick_not_number.txt "tick 12x\n")
file(WRITE ${WORK}/shell_too_many_items.txt "echo one\nscene c choice items=10001\n")
file(WRITE ${WORK}/shell_short_command.txt "screen 240\n")
file(WRITE ${WORK}/shell_bad_colour.txt "scene s sequence background=zz\n")
file(WRITE ${WORK}/shell_no_region.txt "touch 5 1\n")
file(WRITE ${WORK}/shell_unknown_key.txt "press LEFT,FOO\n")
# A folder with nothing in it, and a seed the server's store cannot run.
file(MAKE_DIRECTORY ${WORK}/empty)
file(WRITE ${WORK}/bad_seed.sql "THIS IS NOT SQL;\n")
set(cases
  # --help: the usage on standard output, exit 0.
  "game-help|GAME|0|out|^usage: vmf_game|--help"
  "probe-help|PROBE|0|out|^usage:\n  vmf_probe |--help"
  "probe-command-help|PROBE|0|out|^usage:\n  vmf_probe |draw-card|--help"
  "scene-shell-help|SCENE_SHELL|0|out|^usage: scene_shell_demo|--help"
  "test-card-help|TEST_CARD|0|out|^usage: vmf_test_card|--help"
  "data-build-help|DATA_BUILD|0|out|^usage: vmf_data_build|--help"
  "data-dump-help|DATA_DUMP|0|out|^usage: vmf_data_dump|--help"
  "data-gen-help|DATA_GEN|0|out|^usage: vmf_data_gen|--help"
  "map-gen-help|MAP_GEN|0|out|^usage: vmf_map_gen|--help"
  "caption-sheet-help|CAPTION_SHEET|0|out|^usage: vmf_caption_sheet|--help"
  "label-sheet-help|LABEL_SHEET|0|out|^usage: vmf_label_sheet|--help"
  "language-data-help|LANGUAGE_DATA|0|out|^usage: vmf_language_data|--help"
  "part-table-help|PART_TABLE|0|out|^usage: vmf_part_table|--help"
  "record-dump-help|RECORD_DUMP|0|out|^usage: vmf_record_dump|--help"
  "sjis-tables-help|SJIS_TABLES|0|out|^usage: vmf_sjis_tables|--help"
  "slot-list-help|SLOT_LIST|0|out|^usage: vmf_slot_list|--help"
  "system-pack-help|SYSTEM_PACK|0|out|^usage: vmf_system_pack|--help"
  "test-font-help|TEST_FONT|0|out|^usage: vmf_test_font|--help"
  "zone-ids-help|ZONE_IDS|0|out|^Writes framework/base/zone_table_ids.inc|--help"
  "sim-help|SIM|0|out|^usage: vmf_sim|--help"
  # A command line the program cannot take: the usage on standard error, exit 2.
  "game-unknown-option|GAME|2|err|unknown option --bogus.*usage: vmf_game|--bogus"
  "probe-nothing|PROBE|2|err|^usage:|"
  "probe-unknown-command|PROBE|2|err|^usage:|no-such-command"
  "scene-shell-unknown-option|SCENE_SHELL|2|err|^usage: scene_shell_demo|--headless|--bogus"
  "test-card-unknown-option|TEST_CARD|2|err|^usage: vmf_test_card|--bogus"
  "data-build-unknown-command|DATA_BUILD|2|err|^usage: vmf_data_build|no-such-command"
  "data-dump-unknown-command|DATA_DUMP|2|err|^usage: vmf_data_dump|no-such-command"
  "data-dump-map-without-number|DATA_DUMP|2|err|usage: vmf_data_dump map N|map"
  "data-dump-tables-with-argument|DATA_DUMP|2|err|usage: vmf_data_dump tables|tables|x"
  "data-gen-unknown-command|DATA_GEN|2|err|^usage: vmf_data_gen|no-such-command"
  "map-gen-too-few|MAP_GEN|2|err|^usage: vmf_map_gen|out.cpp"
  "caption-sheet-too-few|CAPTION_SHEET|2|err|^usage: vmf_caption_sheet|data"
  "label-sheet-too-few|LABEL_SHEET|2|err|^usage: vmf_label_sheet|labels.tsv"
  "language-data-too-few|LANGUAGE_DATA|2|err|^usage: vmf_language_data|dir"
  "part-table-too-few|PART_TABLE|2|err|^usage: vmf_part_table|in.txt"
  "record-dump-unknown-option|RECORD_DUMP|2|err|^usage: vmf_record_dump|--bogus"
  "sjis-tables-nothing|SJIS_TABLES|2|err|^usage: vmf_sjis_tables|"
  "slot-list-nothing|SLOT_LIST|2|err|^usage: vmf_slot_list|"
  "system-pack-nothing|SYSTEM_PACK|2|err|^usage: vmf_system_pack|"
  "test-font-nothing|TEST_FONT|2|err|^usage: vmf_test_font|"
  "zone-ids-argument|ZONE_IDS|2|err|^usage: python3 tools/zone_ids.py|x"
  # Failures: one line naming what failed, exit 1; never an abort.
  "caption-sheet-no-table|CAPTION_SHEET|1|one-line|captions.tsv|@FOLDER@|@WORK@/captions"
  "pack-is-a-folder|PROBE|1|one-line|@FOLDER@ is a folder|language-packs|@RES@|--data|@WORK@/data|--pack|@FOLDER@"
  "draw-card-golden-folder|PROBE|1|one-line|@FOLDER@|draw-card|--headless|--out|@WORK@/draw.png|--golden|@FOLDER@"
  "draw-card-golden-text|PROBE|1|one-line|@TEXT@|draw-card|--headless|--out|@WORK@/draw.png|--golden|@TEXT@"
  "text-box-golden-folder|PROBE|1|one-line|@FOLDER@|text-box|--headless|--out|@WORK@/box.png|--golden|@FOLDER@"
  "text-box-golden-text|PROBE|1|one-line|@TEXT@|text-box|--headless|--out|@WORK@/box.png|--golden|@TEXT@"
  "text-card-golden-folder|PROBE|1|one-line|@FOLDER@|text-card|--headless|--out|@WORK@/card.png|--golden|@FOLDER@"
  "text-card-golden-text|PROBE|1|one-line|@TEXT@|text-card|--headless|--out|@WORK@/card.png|--golden|@TEXT@"
  "no-resource-entries|PROBE|1|one-line|shipped file language/resource_entries.csv is missing|language-packs|@NO_ENTRIES@|--data|@WORK@/d1"
  "no-tables|PROBE|1|one-line|shipped file language/tables.vpk is missing|language-packs|@NO_TABLES@|--data|@WORK@/d2|--pack|@PACK@"
  "no-language-packs|PROBE|0|out|chosen builtin|language-packs|@NO_PACKS@|--data|@WORK@/d3"
  "no-such-map|DATA_DUMP|1|one-line|map 999: there is no such map|map|999"
  # An empty value is not a missing one, nor one the option refuses to take.
  "game-empty-data-dir|GAME|2|err|option --data-dir needs a value that is not empty|--data-dir=|--headless"
  "game-data-dir-without-value|GAME|2|err|option --data-dir needs a value\n|--data-dir"
  # A script number the shell cannot take names its line, never the parser's bare text.
  "scene-shell-number-out-of-range|SCENE_SHELL|1|one-line|line 1: number out of range: 99999999999|--headless|--script|@WORK@/tick_too_far.txt"
  "scene-shell-not-a-number|SCENE_SHELL|1|one-line|line 1: not a whole number: \"12x\"|--headless|--script|@WORK@/tick_not_number.txt"
  # Sizes are capped, and a bad line of any command names its line.
  "scene-shell-too-many-items|SCENE_SHELL|1|one-line|line 2: items 10001 is outside 0..10000|--headless|--script|@WORK@/shell_too_many_items.txt"
  "scene-shell-short-command|SCENE_SHELL|1|one-line|line 1: screen: missing argument|--headless|--script|@WORK@/shell_short_command.txt"
  "scene-shell-bad-colour|SCENE_SHELL|1|one-line|line 1: background is not an ARGB colour in hex: \"zz\"|--headless|--script|@WORK@/shell_bad_colour.txt"
  "scene-shell-no-region|SCENE_SHELL|1|one-line|line 1: touch: no region 5 among 0|--headless|--script|@WORK@/shell_no_region.txt"
  "scene-shell-unknown-key|SCENE_SHELL|1|one-line|line 1: unknown key FOO|--headless|--script|@WORK@/shell_unknown_key.txt"
  # Ended while the transition worker waits for the main thread: the end runs that work, never hangs.
  "scene-shell-ends-during-a-switch|SCENE_SHELL|1|one-line|line 22: no scene named X|--headless|--script|@FOLDER@/scene_shell_teardown_during_switch.txt"
  # A picture that cannot be written (a folder, a FIFO, a full device) fails naming it, exit 1.
  "test-card-out-folder|TEST_CARD|1|one-line|cannot write the screenshot @FOLDER@|--headless|--out|@FOLDER@"
  "test-card-out-fifo|TEST_CARD|1|one-line|cannot write the screenshot @WORK@/fifo|--headless|--out|@WORK@/fifo"
  "test-card-out-full|TEST_CARD|1|one-line|cannot write the screenshot /dev/full|--headless|--out|/dev/full"
  "text-card-log-fifo|PROBE|1|one-line|cannot write @WORK@/fifo|text-card|--headless|--out|@WORK@/card.png|--log|@WORK@/fifo"
  # Inputs that are no regular file (a folder, a FIFO, an endless device) are refused naming them.
  "atlas-parts-folder|PROBE|1|one-line|@FOLDER@ is a folder|atlas|--headless|--sprites|@SPRITES@|--parts|@FOLDER@|--out|@WORK@/atlas"
  "atlas-parts-fifo|PROBE|1|one-line|@WORK@/fifo is not a regular file|atlas|--headless|--sprites|@SPRITES@|--parts|@WORK@/fifo|--out|@WORK@/atlas"
  "atlas-parts-zero|PROBE|1|one-line|/dev/zero is not a regular file|atlas|--headless|--sprites|@SPRITES@|--parts|/dev/zero|--out|@WORK@/atlas"
  "label-sheet-labels-folder|LABEL_SHEET|1|one-line|@FOLDER@ is a folder|@FOLDER@|@WORK@/labels|@FOLDER@"
  "label-sheet-labels-fifo|LABEL_SHEET|1|one-line|@WORK@/fifo is not a regular file|@WORK@/fifo|@WORK@/labels|@TEXT@"
  "label-sheet-texts-zero|LABEL_SHEET|1|one-line|/dev/zero is not a regular file|@TEXT@|@WORK@/labels|/dev/zero"
  "part-table-in-fifo|PART_TABLE|1|one-line|@WORK@/fifo is not a regular file|@WORK@/fifo|@WORK@/out.parts"
  "part-table-in-zero|PART_TABLE|1|one-line|/dev/zero is not a regular file|/dev/zero|@WORK@/out.parts"
  "part-table-out-folder|PART_TABLE|1|one-line|@FOLDER@|@PARTS@|@FOLDER@"
  "no-negative-map|DATA_DUMP|1|one-line|map -1: there is no such map|map|-1"
  # The maps the dump takes are the ones vmf_sim lists.
  "no-map-six|DATA_DUMP|1|one-line|map 6: there is no such map [(]the maps are 0 1 2 3 4 5 7[)]|map|6"
  "sim-no-map-six|SIM|2|err|--map 6: no such map [(]the maps are 0 1 2 3 4 5 7[)]|--map|6"
  # An option that needs a value, at the end of the line, is named as such.
  "server-port-without-value|GAME_SERVER|2|err|option --port needs a value\n|--port"
  "server-db-without-value|GAME_SERVER|2|err|option --db needs a value\n|--port|0|--db"
  # A log that takes nothing, and a seed that fails, refuse the start.
  "server-log-full|GAME_SERVER|1|one-line|cannot write the log /dev/full|--port|0|--db|@WORK@/log_full.db|--log|/dev/full"
  "server-seed-bad-sql|GAME_SERVER|1|one-line|syntax error|--port|0|--db|@WORK@/bad_seed.db|--seed|@WORK@/bad_seed.sql"
  "desktop-icon-help|DESKTOP_ICON|0|out|^usage: vmf_desktop_icon|--help"
  "desktop-icon-option|DESKTOP_ICON|2|err|^usage: vmf_desktop_icon|--bogus"
  "random-script-bad-seed|RANDOM_SCRIPT|2|err|--seed takes a whole number from 0, not \"x\"|--seed|x|--frames|100"
  "random-script-bad-frames|RANDOM_SCRIPT|2|err|--frames takes 10 to 10000000, not \"5\"|--seed|1|--frames|5"
  "data-dump-set-not-a-set|DATA_DUMP|1|one-line|@TEXT@ is not a sprite set|set|@TEXT@"
  "banner-empty-resources|PROBE|1|one-line|no banner to show from @WORK@/empty/banners.vpk|banner|--headless|--resources|@WORK@/empty|--change|0|--out|@WORK@/banner.png"
  "banner-change-not-a-number|PROBE|2|err|--change takes a whole number from 0 to 8, not \"abc\"|banner|--headless|--resources|@RES@|--change|abc|--out|@WORK@/banner.png"
  "data-build-archives-empty|DATA_BUILD|1|one-line|@WORK@/empty/archives is not a folder|archives|@WORK@/empty|@WORK@/built"
  # Tools write through the engine's writer and read through its bounded reader: a device, a
  # FIFO or a folder is refused, never replaced, and never read without end.
  "test-font-out-full|TEST_FONT|1|one-line|cannot write /dev/full|/dev/full"
  "test-font-out-folder|TEST_FONT|1|one-line|cannot write @FOLDER@|@FOLDER@"
  "test-font-out-fifo|TEST_FONT|1|one-line|cannot write @WORK@/fifo|@WORK@/fifo"
  "system-pack-out-full|SYSTEM_PACK|1|one-line|cannot write /dev/full|/dev/full|@SYSTEM_ART@"
  "data-gen-texts-fifo|DATA_GEN|1|one-line|@WORK@/fifo is not a regular file|texts|@WORK@/fifo"
  "data-gen-texts-zero|DATA_GEN|1|one-line|/dev/zero is not a regular file|texts|/dev/zero"
)
foreach(card advert-card draw-card layer-card sprite-card text-box text-card)
  foreach(target "folder|@FOLDER@" "fifo|@WORK@/fifo" "full|/dev/full")
    string(REPLACE "|" ";" target "${target}")
    list(GET target 0 kind)
    list(GET target 1 path)
    list(APPEND cases "${card}-out-${kind}|PROBE|1|one-line|cannot write the screenshot ${path}|${card}|--headless|--out|${path}")
  endforeach()
endforeach()
set(failed "")
foreach(case ${cases})
  string(REPLACE "@WORK@" "${WORK}" case "${case}")
  string(REPLACE "@FOLDER@" "${FOLDER}" case "${case}")
  string(REPLACE "@TEXT@" "${TEXT}" case "${case}")
  string(REPLACE "@RES@" "${RES}" case "${case}")
  foreach(key ENTRIES TABLES PACKS)
    string(REPLACE "@NO_${key}@" "${WORK}/no_${key}" case "${case}")
  endforeach()
  string(REPLACE "@PACK@" "${PACK}" case "${case}")
  string(REPLACE "@SPRITES@" "${SPRITES}" case "${case}")
  string(REPLACE "@PARTS@" "${PARTS}" case "${case}")
  string(REPLACE "@SYSTEM_ART@" "${SYSTEM_ART}" case "${case}")
  string(REPLACE "|" ";" fields "${case}")
  list(POP_FRONT fields name program want stream pattern)
  list(FILTER fields EXCLUDE REGEX "^$")
  execute_process(COMMAND ${${program}} ${fields} RESULT_VARIABLE rc OUTPUT_VARIABLE run_out ERROR_VARIABLE run_err
                  TIMEOUT 120)
  set(text "${run_err}")
  if(stream STREQUAL "out")
    set(text "${run_out}")
  endif()
  set(why "")
  if(NOT rc STREQUAL want)
    set(why "exit '${rc}', wanted ${want}")
  elseif(NOT text MATCHES "${pattern}")
    set(why "output does not match '${pattern}'")
  elseif(stream STREQUAL "one-line" AND NOT run_err MATCHES "(^|\n)[^\n]*${pattern}[^\n]*\n$")
    set(why "the failure is not the last line, whole")
  endif()
  if(why)
    list(APPEND failed "${name}: ${why}\n  stdout: ${run_out}\n  stderr: ${run_err}")
  endif()
endforeach()
if(failed)
  string(REPLACE ";" "\n" failed "${failed}")
  message(FATAL_ERROR "${failed}")
endif()
