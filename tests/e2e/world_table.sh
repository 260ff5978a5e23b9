#!/usr/bin/env bash
# The desktop game as the world table's client: after --world names a local tervik-scores, a
# game that enters the player's table appears in the world table under the name typed, with the
# score in high.dat, while the game goes on without waiting for it.
# Usage: world_table.sh GAME SOURCE_DIR TERVIK_SCORES
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
scores_program=$(realpath "$3")
e2e_setup world-table "$1" "$2" 800 600

e2e_start_scores "$scores_program"
url=$E2E_SCORES_URL

# Nothing is set until the player sets it; then it lies beside the table.
[ ! -e "$E2E_WORK/world.txt" ] || e2e_fail "a world table is set before the player set one"
(cd "$E2E_WORK" && "$E2E_BINARY" --world "$url") >"$E2E_WORK/world.out" ||
    e2e_fail "tervik --world failed: $(cat "$E2E_WORK/world.out")"
[ "$(cat "$E2E_WORK/world.txt")" = "$url" ] || e2e_fail "world.txt does not hold $url"
e2e_log "world table set: $url"

e2e_install_table_of 0
cp "$E2E_WORK/high.dat" "$E2E_WORK/table-before"
e2e_start_game dummy
e2e_title_to_new_game
e2e_drop_until_game_over 120
e2e_enter_name "$E2E_WORK/high.dat" "Jörg" 15
score=$(tr -d '\r' <"$E2E_WORK/high.dat" | sed -n 19p)

e2e_wait_for "the game in the world table as Jörg with $score" 30 e2e_world_lists "Jörg" "$score"
[ -z "$(ls -A "$E2E_WORK/world-outbox")" ] || e2e_fail "the sent game is still in the outbox"
e2e_log "world table: $(cat "$E2E_WORK/scores-table.json")"
