#!/usr/bin/env bash
# The desktop game as the world table's client: after --world names a local tervik-scores, a
# game that enters the player's table appears in the world table under the name typed, with the
# score in high.dat, while the game goes on without waiting for it.
# Usage: world_table.sh GAME SOURCE_DIR TERVIK_SCORES
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
scores_program=$(realpath "$3")
e2e_setup world-table "$1" "$2" 800 600

server_pid=""
stop_server() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; true; }
trap 'stop_server; e2e_on_exit' EXIT
"$scores_program" --listen 127.0.0.1:0 --data "$E2E_WORK/server" >"$E2E_WORK/server.out" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 100); do
    port=$(sed -n 's/^tervik-scores: listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$E2E_WORK/server.out")
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || e2e_fail "tervik-scores did not start: $(cat "$E2E_WORK/server.out")"
url="http://127.0.0.1:$port"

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
prompt="Ein neuer Highscore!!! Bitte Name eingeben:"
e2e_step "the name entry" 15 Return e2e_game_over_page -- e2e_text_line_at 300 250 "$prompt"
e2e_type "Jörg"
e2e_wait_for "the typed name at (300, 300)" 15 e2e_text_line_at 300 300 "Jörg"
wait_written() { ! cmp -s "$E2E_WORK/high.dat" "$E2E_WORK/table-before"; }
e2e_step "high.dat rewritten" 15 Return e2e_text_line_at 300 300 "Jörg" -- wait_written
score=$(tr -d '\r' <"$E2E_WORK/high.dat" | sed -n 19p)

world_lists_the_game() {
    curl -sf "$url/api/table" >"$E2E_WORK/table.json" &&
        python3 - "$E2E_WORK/table.json" "$score" <<'PY'
import json, sys
rows = json.load(open(sys.argv[1], encoding="utf-8"))
sys.exit(0 if [(r["name"], r["score"]) for r in rows] == [("Jörg", int(sys.argv[2]))] else 1)
PY
}
e2e_wait_for "the game in the world table as Jörg with $score" 30 world_lists_the_game
[ -z "$(ls -A "$E2E_WORK/world-outbox")" ] || e2e_fail "the sent game is still in the outbox"
e2e_log "world table: $(cat "$E2E_WORK/table.json")"
