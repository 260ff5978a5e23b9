#!/usr/bin/env bash
# Two Linux builds of the game side by side, interleaved in rounds on one 800 x 600 Xvfb screen:
# CPU of all the game's threads over the measuring window in the main menu and in idle play
# (level 0, no key), each build's figures and the ratio of the second to the first. For a change
# that should cost nothing, or save: build the commit before it in a worktree, then
#   bench/side_by_side.sh OLD_BUILD_DIR NEW_BUILD_DIR [ROUNDS]
# Both play with SDL's dummy audio driver, as in bench/run.sh. TERVIK_BENCH_SECONDS (default 10)
# sets the windows. Not a test: the figures depend on the machine and its load.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ $# -ge 2 ] || { echo "usage: $0 OLD_BUILD_DIR NEW_BUILD_DIR [ROUNDS]" >&2; exit 2; }
builds=("$(realpath "$1")/tervik" "$(realpath "$2")/tervik")
rounds=${3:-3}
window_s=${TERVIK_BENCH_SECONDS:-10}
for b in "${builds[@]}"; do [ -x "$b" ] || { echo "missing $b" >&2; exit 1; }; done

source "$root/tests/e2e/lib.sh"
source "$root/bench/cpu.sh"
e2e_setup side-by-side "${builds[1]}" "$root" 800 600

# Percent of one core PID uses over the window.
measure() {
    local a b
    a=$(cpu_ns "$1")
    sleep "$window_s"
    b=$(cpu_ns "$1")
    awk -v a="$a" -v b="$b" -v s="$window_s" 'BEGIN { printf "%.2f", (b - a) / s / 1e7 }'
}

# run_one BINARY: prints "MENU PLAY" in percent of a core.
run_one() {
    local scores="$E2E_WORK/scores" menu play
    rm -rf "$scores"
    mkdir -p "$scores"
    cp "$root/data/high.dat" "$scores/"
    (cd "$scores" && exec env SDL_AUDIODRIVER=dummy "$1" >/dev/null 2>&1) &
    E2E_GAME_PID=$!
    e2e_wait_for "the title" 90 e2e_shows titel.jpg 300 125 none titel.jpg nothing:200x350 >/dev/null
    e2e_title_to_menu >/dev/null
    menu=$(measure "$E2E_GAME_PID")
    e2e_step "a new game" 30 Return e2e_menu_with 2 -- e2e_start_pattern >/dev/null
    play=$(measure "$E2E_GAME_PID")
    kill "$E2E_GAME_PID"
    e2e_wait_exit 30
    echo "$menu $play"
}

all=""
for r in $(seq "$rounds"); do
    old=$(run_one "${builds[0]}")
    new=$(run_one "${builds[1]}")
    printf 'round %d  menu %s %% -> %s %%  idle play %s %% -> %s %%\n' "$r" "${old% *}" "${new% *}" "${old#* }" "${new#* }"
    all+="$old $new"$'\n'
done
# Ratios of the sums over all rounds: second build against the first.
awk '{ om += $1; op += $2; nm += $3; np += $4 }
     END { printf "second / first: menu %.2f, idle play %.2f\n", nm / om, np / op }' <<<"$all"
