# Stages two fixture folders with the staging script and checks what each run copies and removes:
# cmake -DSCRIPT=stage_tree.cmake -DWORK=DIR -P stage_tree_check.cmake
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/raw/settings/key.txt "key")
file(WRITE ${WORK}/raw/resources/texts/table.tsv "raw")
file(WRITE ${WORK}/raw/resources/fonts.table "raw font")
file(WRITE ${WORK}/built/language_packs.vpk "packs")
file(WRITE ${WORK}/built/fonts.table "built font")

function(stage expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -DDEST=${WORK}/out "-DPAIRS=${WORK}/raw|.|${WORK}/built|resources/game|${WORK}/built/fonts.table|resources/fonts.table"
                          -P ${SCRIPT}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT "${out}${err}" MATCHES "${expected}")
    message(FATAL_ERROR "staging gave \"${out}${err}\" (exit ${rc}), expected \"${expected}\"")
  endif()
endfunction()

function(expect_file place text)
  if(NOT EXISTS ${WORK}/out/${place})
    message(FATAL_ERROR "${place} is not staged")
  endif()
  file(READ ${WORK}/out/${place} got)
  if(NOT got STREQUAL text)
    message(FATAL_ERROR "${place} holds \"${got}\", expected \"${text}\"")
  endif()
endfunction()

# The first run copies every place once; a single file replaces the raw one.
stage(": 5 copied, 0 removed")
expect_file(resources/fonts.table "built font")
expect_file(resources/game/fonts.table "built font")
expect_file(resources/game/language_packs.vpk "packs")
expect_file(resources/texts/table.tsv "raw")
expect_file(settings/key.txt "key")
file(TIMESTAMP ${WORK}/out/resources/fonts.table before "%s")

# Unchanged sources: nothing is copied, nothing rewritten.
stage(": 0 copied, 0 removed")
file(TIMESTAMP ${WORK}/out/resources/fonts.table after "%s")
if(NOT before STREQUAL after)
  message(FATAL_ERROR "an unchanged file was rewritten")
endif()

# A changed file is copied again, a removed source leaves the staged tree, a damaged staged copy is mended.
file(WRITE ${WORK}/built/language_packs.vpk "packs 2")
file(REMOVE ${WORK}/raw/resources/texts/table.tsv)
file(WRITE ${WORK}/out/settings/key.txt "yek")
stage(": 2 copied, 1 removed")
expect_file(resources/game/language_packs.vpk "packs 2")
expect_file(settings/key.txt "key")
if(EXISTS ${WORK}/out/resources/texts)
  message(FATAL_ERROR "a removed source is still staged")
endif()
file(REMOVE_RECURSE ${WORK})
