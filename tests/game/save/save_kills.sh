#!/usr/bin/env bash
# Kills a game 1,000 times while it saves (ctest runs the same test with 100):
#   tests/game/save/save_kills.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
VMF_SAVE_KILLS=${VMF_SAVE_KILLS:-1000} "$build/tests/game/save/test_game_save" --gtest_filter='SaveKills.*'
