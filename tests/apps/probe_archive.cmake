# vmf_probe archive over the data build's resource tree, compared with a stored transcript.
add_test(NAME probe_archive_transcript
         COMMAND sh -c "\"$1\" archive \"$2\" system.vpk icons/badge.dat icons/crest.dat | diff -u \"$3\" -"
                 probe $<TARGET_FILE:vmf_probe> ${VMF_BUILT_RESOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/probe_archive.txt)
add_test(NAME probe_archive_not_shipped COMMAND vmf_probe archive ${VMF_BUILT_RESOURCES} nothing.vpk)
set_tests_properties(probe_archive_not_shipped PROPERTIES WILL_FAIL TRUE)
