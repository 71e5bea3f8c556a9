# Every text of the months run (at 240 x 280 and at the window's first size), the share-out run and
# the tight-texts run inside its window and clear of its neighbours and of the figures and marks beside
# it, in both languages (text_bounds.sh).
# Each run: its name, its fixture, and whether it is long (the months runs) or needs the developer
# switches (the share-out run).
set(text_bounds_runs months:months_play_run:long months_default:months_default_run:long
                     share_out:share_out_run:developer tight_texts:tight_texts_run:)
foreach(lang ja en)
  foreach(entry IN LISTS text_bounds_runs)
    string(REPLACE ":" ";" parts "${entry}:")
    list(GET parts 0 run)
    list(GET parts 1 fixture)
    list(GET parts 2 kind)
    set(name app_game_text_bounds_${run}_${lang})
    set(extra "")
    if(kind STREQUAL "developer")
      set(extra --developer)
    endif()
    add_test(NAME ${name}
             COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/text_bounds.sh $<TARGET_FILE:vmf_game>
                     ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/${fixture}.txt ${CMAKE_CURRENT_BINARY_DIR}/${name} ${lang} ${extra})
    set_tests_properties(${name} PROPERTIES PASS_REGULAR_EXPRESSION "every text inside its window")
    if(kind STREQUAL "long")
      set_tests_properties(${name} PROPERTIES TIMEOUT 1800 COST 1000)
    endif()
  endforeach()
endforeach()
# The check itself on a made-up frame: each fault it reports (a figure off its plate, a text over a
# mark or a figure among them), and the outline copies, close lines and badge texts it lets be.
add_test(NAME app_text_bounds_check
         COMMAND sh -c "awk -v W=120 -v H=300 -f '${CMAKE_CURRENT_SOURCE_DIR}/text_bounds.awk' '${CMAKE_CURRENT_SOURCE_DIR}/fixtures/text_bounds_faults.draw.txt' | diff '${CMAKE_CURRENT_SOURCE_DIR}/fixtures/text_bounds_faults.expected' -")
