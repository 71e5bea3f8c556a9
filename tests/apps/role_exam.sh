#!/bin/sh
# A walker's exam for another post, played headless with the developer's switches: "GAME SCRIPT DIR
# GOLDEN_DIR". At a game's start only the walker's own post is open, so the debug menu opens every
# post first; then the walker's role list, a post chosen, the exam applied for, waited on and passed;
# after some weeks the sets of buildings, a raised event's notice typed out and answered, and the
# yearly review's staff summary and history graph.
# Every shot is the reference's (VMF_UPDATE_GOLDEN=1 copies them over the references instead).
game="$1" script="$2" dir="$3" golden="$4" label="role exam"
. "$(dirname "$0")/game_run.sh"
run_game --lang en --developer
log="$dir/home/state/vmf.log"
grep -q "menu: new game on map 0 in slot 0" "$log" || fail "the title started no map"
grep -q "scene drawing failed" "$log" && fail "a window failed to paint"
grep -q "simulation step failed" "$log" && fail "the simulation guard caught a step"
for n in 1 2 3 4 5 6 7 8 9 10 11 12 13 14; do
  same_as "$dir/shots/role_exam_$n.png" "$golden/role_exam_$n.png" "$n"
done
finish "pictures as the references"
