# The staging of vmf_game's data: built files over the raw ones, only changed files copied.
add_test(NAME app_game_staging COMMAND ${CMAKE_COMMAND} -DSCRIPT=${CMAKE_SOURCE_DIR}/cmake/stage_tree.cmake
                                       -DWORK=${CMAKE_CURRENT_BINARY_DIR}/app_game_staging
                                       -P ${CMAKE_CURRENT_SOURCE_DIR}/staging/stage_tree_check.cmake)
