#!/usr/bin/env bash
# Two Linux builds of the game side by side, interleaved on one 800 x 600 Xvfb screen: the time
# from exec to the title presented, and the peak memory (VmHWM) once the title has been shown for
# a second, each build started ROUNDS times in turn; the medians and the ratio of the second to
# the first. For a change that should cost nothing at start, e.g. with the commit before it built
# in a worktree:
#   bench/start_side_by_side.sh OLD_BUILD_DIR NEW_BUILD_DIR [ROUNDS]
# TERVIK_BENCH_LOCALE (default C) is the locale both start in: fr_FR.UTF-8 has a build that
# speaks French load its French pictures. Not a test: the figures depend on the machine's load.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ $# -ge 2 ] || { echo "usage: $0 OLD_BUILD_DIR NEW_BUILD_DIR [ROUNDS]" >&2; exit 2; }
given=("$(realpath "$1")/tervik" "$(realpath "$2")/tervik")
rounds=${3:-7}
locale=${TERVIK_BENCH_LOCALE:-C}
for b in "${given[@]}"; do [ -x "$b" ] || { echo "missing $b" >&2; exit 1; }; done

source "$root/tests/e2e/lib.sh"
e2e_setup start-side-by-side "${given[1]}" "$root" 800 600
# Both programs are run from fresh copies. Part of the peak is pages of the program file, and how
# many of them the kernel maps around each page used depends on how the file sits in its page
# cache: a program the linker has just written showed 0.9 MB more than a copy of it. A copy of
# each puts both in the same state.
builds=()
for i in 0 1; do
    mkdir -p "$E2E_WORK/program$i"
    cp "${given[$i]}" "$E2E_WORK/program$i/tervik"
    builds+=("$E2E_WORK/program$i/tervik")
done
results="$E2E_WORK/results"
: >"$results"

# start_one INDEX: one start of build INDEX; appends "INDEX TITLE_MS PEAK_KB" to the results.
start_one() {
    local index=$1 scores="$E2E_WORK/scores" launch now title_ms peak deadline
    rm -rf "$scores"
    mkdir -p "$scores"
    cp "$root/data/high.dat" "$scores/"
    : >"$E2E_WORK/stderr"
    launch=$(date +%s%N)
    (cd "$scores" && exec env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="$locale" \
        SDL_AUDIODRIVER=dummy TERVIK_TIMINGS=1 "${builds[$index]}" >/dev/null 2>"$E2E_WORK/stderr") &
    E2E_GAME_PID=$!
    deadline=$((SECONDS + 60))
    until grep -q 'title presented' "$E2E_WORK/stderr"; do
        e2e_game_running || e2e_fail "build $index ended before its title"
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "build $index showed no title within 60 s"
        sleep 0.005
    done
    now=$(date +%s%N)
    title_ms=$(((now - launch) / 1000000))
    sleep 1
    peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$E2E_GAME_PID/status")
    kill "$E2E_GAME_PID"
    e2e_wait_exit 30
    echo "$index $title_ms $peak" >>"$results"
}

for ((r = 1; r <= rounds; r++)); do
    # Alternating which goes first, so neither always meets the other's leftovers in the caches.
    if ((r % 2)); then order=(0 1); else order=(1 0); fi
    for i in "${order[@]}"; do start_one "$i"; done
done

median() { awk -v i="$1" -v c="$2" '$1 == i { print $c }' "$results" | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b / a }'; }
echo "locale $locale, $rounds starts each, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "  old: ${given[0]}"
echo "  new: ${given[1]}"
for i in 0 1; do
    printf '  %s exec to title ms: %s; peak kB: %s\n' "$([ "$i" = 0 ] && echo old || echo new)" \
        "$(awk -v i="$i" '$1 == i { printf "%s ", $2 }' "$results")" \
        "$(awk -v i="$i" '$1 == i { printf "%s ", $3 }' "$results")"
done
t0=$(median 0 2) t1=$(median 1 2) m0=$(median 0 3) m1=$(median 1 3)
printf '%-22s %10s %10s %8s\n' "" old new new/old
printf '%-22s %10s %10s %8s\n' "exec to title ms" "$t0" "$t1" "$(ratio "$t0" "$t1")"
printf '%-22s %10s %10s %8s\n' "peak memory MB" "$(ratio 1024 "$m0")" "$(ratio 1024 "$m1")" "$(ratio "$m0" "$m1")"
