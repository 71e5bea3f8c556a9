# vmf_sim: the field index, the data check, and simulated runs checked line by line.
set(sim_check ${CMAKE_CURRENT_SOURCE_DIR}/sim/check_run.cmake)
set(sim_bookings ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/sim_bookings.txt)

add_test(NAME sim_dump_state COMMAND vmf_sim --dump-state --fixture)
set_tests_properties(sim_dump_state PROPERTIES PASS_REGULAR_EXPRESSION
  "constant tables\tConstByteTables\tsbyte\\[2\\]\\[25/34\\]\t2x\\(25/34\\)\trows from data\n.*building pool\tBuildingsField13\tshort\\[400\\]\\[3\\]\t400x3\tallocated, zero\n.*money, ledger and calendar\tMoney\tint\t-\t3000\n.*money, ledger and calendar\tLedger\tint\\[\\]\\[\\]\\[\\]\t7x2x3\t")
add_test(NAME sim_check_data_game COMMAND vmf_sim --check-data)
set_tests_properties(sim_check_data_game PROPERTIES PASS_REGULAR_EXPRESSION "^data complete\n$")
add_test(NAME sim_check_data_names COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:vmf_sim> -DMODE=check_data -P ${sim_check})
add_test(NAME sim_bad_arguments COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:vmf_sim> -DMODE=bad_arguments
         -DFIXTURES=${CMAKE_CURRENT_SOURCE_DIR}/fixtures -P ${sim_check})
# The sanitizer build runs the runs for a third of the weeks (five years, short of the deadline's
# final evaluation, which the normal build checks), so that they stay within the time-out on a
# loaded machine.
set(sim_run_weeks 700)
if(VMF_SANITIZE)
  set(sim_run_weeks 240)
endif()
foreach(speed 0 1)
  add_test(NAME sim_run_speed_${speed} COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:vmf_sim> -DMODE=run
           -DSPEED=${speed} -DWEEKS=${sim_run_weeks} -DSCRIPT=${sim_bookings} -P ${sim_check})
endforeach()
add_test(NAME sim_map_run COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:vmf_sim> -DMODE=map_run -DMAP=7 -DWEEKS=60
         -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/sim_map_script.txt -P ${sim_check})
add_test(NAME sim_check_data_fixture_maps COMMAND vmf_sim --check-data --fixture)
add_test(NAME sim_dump_map COMMAND vmf_sim --fixture --map 7 --dump)
set_tests_properties(sim_dump_map PROPERTIES PASS_REGULAR_EXPRESSION "map 7 rows=12 cols=12\ntiles\n0 0 0")
add_test(NAME sim_dump_master_data COMMAND vmf_sim --fixture --dump-master-data)
set_tests_properties(sim_dump_master_data PROPERTIES PASS_REGULAR_EXPRESSION
  "table building kinds rows=13\n0\t1\tKiosk\t300\t.*table TableC rows=32\n.*\n31\t19\t.*table TableM rows=5")
add_test(NAME sim_construction_run COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:vmf_sim> -DMODE=construction_run
         -DMAP=7 -DWEEKS=20 -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/sim_construction_script.txt -P ${sim_check})
add_test(NAME sim_upgrade_run COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:vmf_sim> -DMODE=upgrade_run -DMAP=0
         -DWEEKS=16 -DROAD_WEEK=20 -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/sim_upgrade_script.txt -P ${sim_check})
add_test(NAME sim_build_run COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:vmf_sim> -DMODE=build_run -DMAP=0
         -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/sim_build_script.txt -P ${sim_check})
add_test(NAME sim_walker_run COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:vmf_sim> -DMODE=walker_run -DMAP=7 -DWEEKS=30
         -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/sim_walker_script.txt -P ${sim_check})
add_test(NAME sim_event_run COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:vmf_sim> -DMODE=event_run -DMAP=7 -DWEEKS=150
         -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/sim_event_script.txt -P ${sim_check})
add_test(NAME sim_group_run COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:vmf_sim> -DMODE=group_run -DMAP=7 -DWEEKS=150
         -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/sim_group_script.txt -P ${sim_check})
# Frames kept at every week change no line of map 5's town.
add_test(NAME sim_kept_frames COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:vmf_sim> -DMODE=kept_frames -DMAP=5
         -DWEEKS=24 -P ${sim_check})
# One test a seed, so that the seeds run side by side.
set(sim_years_tests)
foreach(seed 1 2 3)
  add_test(NAME sim_years_map_seed${seed} COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:vmf_sim> -DMODE=years -DMAP=7
           -DWEEKS=200 -DSEED=${seed} -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/sim_map_script.txt -P ${sim_check})
  add_test(NAME sim_years_no_map_seed${seed} COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:vmf_sim> -DMODE=years
           -DWEEKS=200 -DSEED=${seed} -DSCRIPT=${sim_bookings} -P ${sim_check})
  list(APPEND sim_years_tests sim_years_map_seed${seed} sim_years_no_map_seed${seed})
endforeach()
# Years of full walker life on every map for a few seeds: the run's own checks, the yearly lines
# and one output per seed. The six maps of the game's data once it is built in, else the fixture.
# One test a map, so the sanitizer build runs them side by side; without the game's data the
# first one runs the fixture and the others have nothing to do.
foreach(soak_map 0 1 2 3 4 5)
  add_test(NAME sim_soak_map${soak_map} COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:vmf_sim> -DMODE=soak -DYEARS=2
           -DSOAK_MAP=${soak_map} -DFIXTURES=${CMAKE_CURRENT_SOURCE_DIR}/fixtures -P ${sim_check})
endforeach()
# Minutes under the sanitizers on a loaded machine: more than the suite's default timeout, for
# every run of many simulated weeks.
set_tests_properties(${sim_years_tests} sim_soak_map0 sim_soak_map1 sim_soak_map2 sim_soak_map3
                     sim_soak_map4 sim_soak_map5 sim_run_speed_0 sim_run_speed_1 sim_map_run sim_event_run
                     sim_group_run sim_walker_run sim_construction_run sim_upgrade_run PROPERTIES TIMEOUT 900)
# The longest runs start first, so a parallel run on a fresh tree (no timings yet) does not end on them.
set_tests_properties(${sim_years_tests} sim_run_speed_0 PROPERTIES COST 600)
set_tests_properties(sim_run_speed_1 sim_event_run sim_group_run PROPERTIES COST 400)
# The soak's checks and the refusals of bad command lines and scripts, in process: the program's
# own sources without its entry point.
file(GLOB sim_run_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/apps/sim/*.cpp)
list(REMOVE_ITEM sim_run_sources ${CMAKE_SOURCE_DIR}/apps/sim/main.cpp)
file(GLOB sim_run_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sim/*_test.cpp)
add_executable(test_sim_run ${sim_run_tests} ${sim_run_sources})
vmf_link_all(test_sim_run)
target_link_libraries(test_sim_run PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
target_compile_definitions(test_sim_run PRIVATE VMF_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VMF_BINARY_DIR="${CMAKE_BINARY_DIR}")
gtest_discover_tests(test_sim_run DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                     PROPERTIES ENVIRONMENT "VMF_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
