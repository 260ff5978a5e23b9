#!/usr/bin/env bash
# Measures the game under Xvfb (1920 x 1080) against the floor program: CPU use in the main menu
# and in a new game (10 s each), passes per second, frame intervals, time to the title and peak
# memory. Needs the release build with the bench targets:
#   cmake --preset release && cmake --build build -j2 && bench/run.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build=$(realpath "${1:-$root/build}")
probe="$build/bench/tervik_probe"
floor="$build/bench/tervik_floor"
window_s=${TERVIK_BENCH_SECONDS:-10}
for tool in "$probe" "$floor"; do
    [ -x "$tool" ] || { echo "missing $tool: build the bench targets first" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tervik-bench.XXXXXX")
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

for n in $(seq 80 110); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break
        sleep 0.05
    done
    if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        export DISPLAY=":$n"
        break
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
done
[ -n "$xvfb_pid" ] || { echo "no X server could be started" >&2; exit 1; }

hz=$(getconf CLK_TCK)
now_ns() { date +%s%N; }
# CPU time of a process and all its threads so far, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
peak_rss_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
press() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; }

# CPU share (percent of one core) of PID over the next WINDOW seconds; prints
# "percent start_ns end_ns".
measure_cpu() {
    local pid=$1 t0 t1 c0 c1
    c0=$(cpu_ticks "$pid")
    t0=$(now_ns)
    sleep "$window_s"
    c1=$(cpu_ticks "$pid")
    t1=$(now_ns)
    awk -v c="$((c1 - c0))" -v hz="$hz" -v t="$((t1 - t0))" -v a="$t0" -v b="$t1" \
        'BEGIN { printf "%.2f %s %s\n", 100 * c / hz / (t / 1e9), a, b }'
}

echo "Display $DISPLAY 1920x1080, measuring windows of $window_s s, $(nproc) cores"

# The floor.
"$floor" $((window_s + 3)) >"$work/floor.out" 2>&1 &
game_pid=$!
sleep 1.5
read -r floor_cpu _ _ < <(measure_cpu "$game_pid")
floor_rss=$(peak_rss_kb "$game_pid")
wait "$game_pid"
game_pid=""
renderer=$(awk '/^renderer/ { print $2 }' "$work/floor.out")

# The game.
cp "$root/data/high.dat" "$work/high.dat"
launch=$(now_ns)
(cd "$work" && exec env SDL_AUDIODRIVER=dummy TERVIK_PROBE_OUT="$work/stamps" "$probe") \
    >"$work/probe.out" 2>&1 &
game_pid=$!
timeout 15 xdotool search --sync --onlyvisible --name '^Tervik$' >/dev/null
sleep 1
press Return
sleep 1.5
read -r menu_cpu menu_from menu_to < <(measure_cpu "$game_pid")
# Enter on the highlighted row 2 starts a game; it is left to play on its own, the stones
# landing one by one (a stack needs far longer than the window to fill).
press Return
sleep 1.5
read -r play_cpu play_from play_to < <(measure_cpu "$game_pid")
game_rss=$(peak_rss_kb "$game_pid")
kill -TERM "$game_pid"
wait "$game_pid" || true
game_pid=""
[ -s "$work/stamps" ] || { echo "the probe wrote no stamps" >&2; cat "$work/probe.out" >&2; exit 1; }

# Passes and intervals of the presents that fall into a window: "passes/s p50 p99 share".
frames() {
    local rate
    rate=$(awk -v from="$1" -v to="$2" '$2 >= from && $2 <= to { if (!n++) first = $1; last = $1 }
        END { printf "%.2f", (n - 1) / ((last - first) / 1e9) }' "$work/stamps")
    awk -v from="$1" -v to="$2" '$2 >= from && $2 <= to { if (n++) print ($1 - prev) / 1e6; prev = $1 }' \
        "$work/stamps" | sort -n | awk -v rate="$rate" '
        { d[++m] = $1; if ($1 >= 15.6667 && $1 <= 17.6667) within++ }
        END { p50 = int(0.5 * m + 0.5); p99 = int(0.99 * m + 0.5); if (p50 < 1) p50 = 1; if (p99 < 1) p99 = 1
              printf "%s %.2f %.2f %.2f\n", rate, d[p50], d[p99], 100 * within / m }'
}
read -r menu_fps menu_p50 menu_p99 menu_share < <(frames "$menu_from" "$menu_to")
read -r play_fps play_p50 play_p99 play_share < <(frames "$play_from" "$play_to")
title_ms=$(awk -v l="$launch" '$3 == 1 { printf "%.1f\n", ($2 - l) / 1e6; exit }' "$work/stamps")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
echo "Renderer: $renderer"
printf '%-10s %8s %8s %9s %9s %9s %11s\n' "" "CPU %" "x floor" "passes/s" "p50 ms" "p99 ms" "in 16.67±1"
printf '%-10s %8s %8s %9s %9s %9s %11s\n' floor "$floor_cpu" 1.00 - - - -
printf '%-10s %8s %8s %9s %9s %9s %10s%%\n' menu "$menu_cpu" "$(ratio "$menu_cpu" "$floor_cpu")" \
    "$menu_fps" "$menu_p50" "$menu_p99" "$menu_share"
printf '%-10s %8s %8s %9s %9s %9s %10s%%\n' play "$play_cpu" "$(ratio "$play_cpu" "$floor_cpu")" \
    "$play_fps" "$play_p50" "$play_p99" "$play_share"
echo "Title shown ${title_ms} ms after launch"
# Start-up presents the black screen, then one caption before each loading step, then the title.
awk -v l="$launch" 'NR <= 6 { printf "%s%.0f", (NR > 1 ? " / " : "  start-up presents at (ms): "), ($2 - l) / 1e6 }
    END { print "  (black, graphics, sounds, music, highscores, title)" }' "$work/stamps"
echo "Peak RSS: game $((game_rss / 1024)) MB ($game_rss kB), floor $((floor_rss / 1024)) MB"
echo "Targets: <= 1.2 x floor CPU, 59.5-60.5 passes/s, 99 % within 16.67 ± 1.0 ms, title <= 300 ms, RSS < 64 MB"
