# vmf_game under seeded random input from the title through the menus it reaches (scripts/random_play.sh
# plays longer runs and more seeds).
add_test(NAME app_game_random_play
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/random_play.sh $<TARGET_FILE:vmf_game> $<TARGET_FILE:vmf_random_script>
                 ${CMAKE_CURRENT_BINARY_DIR}/app_game_random_play 1 5000)
set_tests_properties(app_game_random_play PROPERTIES TIMEOUT 900 COST 500 PASS_REGULAR_EXPRESSION "5000 frames played in [0-9]+ start.*, no failure; scenes reached: game.BootScene, game.MainScene")
