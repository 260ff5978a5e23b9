#!/usr/bin/env bash
# Measures the game side by side with the floor program and a peer game from Debian (LTris, SDL
# 1.2 software surfaces), interleaved in rounds on one 1920 x 1080 Xvfb screen: CPU in the menu,
# in idle play and with the drop key held, passes per second, the intervals of the frames that
# changed, exec to title (to first frame for the peer) and peak memory, each figure and the
# ratios to the peer. Needs the release build with the bench targets:
#   cmake --preset release && cmake --build build -j2 && bench/run.sh [BUILD_DIR]
# TERVIK_BENCH_SECONDS (default 10) sets the measuring windows, TERVIK_BENCH_ROUNDS (default 3)
# the rounds, TERVIK_BENCH_STARTS (default 5) the extra starts of each program per round that
# measure only the time to the first picture. The peer is installed with apt-get when missing
# and this runs as root.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build=$(realpath "${1:-$root/build}")
probe="$build/bench/tervik_probe"
floor="$build/bench/tervik_floor"
first_frame="$build/bench/tervik_first_frame.so"
window_s=${TERVIK_BENCH_SECONDS:-10}
rounds=${TERVIK_BENCH_ROUNDS:-3}
starts=${TERVIK_BENCH_STARTS:-5}
for tool in "$probe" "$floor" "$first_frame"; do
    [ -e "$tool" ] || { echo "missing $tool: build the bench targets first" >&2; exit 1; }
done
peer=/usr/games/ltris
if [ ! -x "$peer" ] && [ "$(id -u)" = 0 ]; then
    apt-get install -y ltris >/dev/null 2>&1 || true
fi
[ -x "$peer" ] || { echo "the peer game is missing: apt-get install ltris" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tervik-bench.XXXXXX")
xvfb_pid=""
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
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

# The end-to-end tests' reading of the game's screens, at this screen's scale.
# shellcheck source=../tests/e2e/screen.sh
source "$root/tests/e2e/screen.sh"
E2E_WORK=$work E2E_SOURCE=$root E2E_SCALE=1.8 E2E_OFF_X=240 E2E_OFF_Y=0 E2E_BACKGROUND=back
E2E_SHOT="$work/shot.ppm"

now_ns() { date +%s%N; }
source "$root/bench/cpu.sh"
peak_rss_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
# One xdotool call per key: down, a tenth of a second, up.
key() { xdotool keydown "$1" sleep 0.1 keyup "$1"; }
shot() { import -window root "$E2E_SHOT" 2>/dev/null; }
# wait_screen WHAT SECONDS COMMAND...: screenshots until COMMAND holds on one, or gives up.
wait_screen() {
    local what=$1 deadline=$((SECONDS + $2))
    shift 2
    while :; do
        kill -0 "$pid" 2>/dev/null || { echo "the program ended while waiting for: $what" >&2; exit 1; }
        shot
        "$@" && return 0
        [ "$SECONDS" -ge "$deadline" ] && { echo "not seen within $2 s: $what" >&2; exit 1; }
        sleep 0.2
    done
}
# wait_stamp WHAT SECONDS FILE [TEXT]: waits until FILE exists (and holds TEXT). Each program
# stamps its own first picture; the screen is read only after that, because a screenshot of the
# whole screen holds the X server and a core for a good part of a start-up.
wait_stamp() {
    local what=$1 deadline=$((SECONDS + $2)) file=$3 text=${4:-}
    until [ -s "$file" ] && { [ -z "$text" ] || grep -q "$text" "$file"; }; do
        kill -0 "$pid" 2>/dev/null || { echo "the program ended while waiting for: $what" >&2; exit 1; }
        [ "$SECONDS" -ge "$deadline" ] && { echo "not stamped within $2 s: $what" >&2; exit 1; }
        sleep 0.02
    done
}
# Percent of one core that PID uses over the next window; prints "percent from_ns to_ns".
measure_cpu() {
    local c0 c1 t0 t1
    c0=$(cpu_ns "$1")
    t0=$(now_ns)
    sleep "$window_s"
    c1=$(cpu_ns "$1")
    t1=$(now_ns)
    awk -v c="$((c1 - c0))" -v t="$((t1 - t0))" -v a="$t0" -v b="$t1" \
        'BEGIN { printf "%.2f %s %s\n", 100 * c / t, a, b }'
}
# Mean colour "R G B" of a screen rectangle WxH+X+Y of the current screenshot.
mean_rgb() {
    convert "$E2E_SHOT" -crop "$1" +repage \
        -format '%[fx:round(255*mean.r)] %[fx:round(255*mean.g)] %[fx:round(255*mean.b)]\n' info:
}

# Passes per second in a window of a stamps file, and the intervals ending at the passes whose
# frame changed: "passes/s changed p50 p99 share-within-16.67±1".
frames() {
    local stamps=$1 from=$2 to=$3 rate
    rate=$(awk -v from="$from" -v to="$to" '$2 >= from && $2 <= to { if (!n++) first = $1; last = $1 }
        END { if (n > 1) printf "%.2f", (n - 1) / ((last - first) / 1e9); else print "n/a" }' "$stamps")
    awk -v from="$from" -v to="$to" '$2 >= from && $2 <= to { if (n++ && $4 == 1) print ($1 - prev) / 1e6; prev = $1 }' \
        "$stamps" | sort -n | awk -v rate="$rate" '
        { d[++m] = $1; if ($1 >= 15.6667 && $1 <= 17.6667) within++ }
        END { if (!m) { printf "%s 0 - - -\n", rate; exit }
              p50 = int(0.5 * m + 0.5); p99 = int(0.99 * m + 0.5); if (p50 < 1) p50 = 1; if (p99 < 1) p99 = 1
              printf "%s %d %.2f %.2f %.1f\n", rate, m, d[p50], d[p99], 100 * within / m }'
}

# Results, one line each: "round program figure value".
results="$work/results"
: >"$results"
put() { echo "$*" >>"$results"; }

# Starts the game (the probe, its stamps to $1) in a scratch folder and waits for its window;
# sets the caller's `launch` to the moment before the start.
launch_game() {
    mkdir -p "$work/game"
    cp "$root/data/high.dat" "$work/game/high.dat"
    launch=$(now_ns)
    (cd "$work/game" && exec env SDL_AUDIODRIVER=dummy TERVIK_TIMINGS=1 \
        TERVIK_PROBE_OUT="$1" "$probe") >"$work/probe.out" 2>&1 &
    pid=$!
    timeout 30 xdotool search --sync --onlyvisible --name '^Tervik$' >/dev/null || true
}

game_round() {
    local r=$1 launch menu_cpu idle_cpu held_cpu a b c d e f stamps="$work/stamps-$r"
    launch_game "$stamps"
    wait_stamp "the game's title" 30 "$work/probe.out" "title presented"
    wait_screen "the title" 30 e2e_shows titel.jpg 300 125 none titel.jpg nothing:200x350
    key Return
    wait_screen "the main menu" 15 e2e_menu_with 2
    read -r menu_cpu a b < <(measure_cpu "$pid")
    key Return
    wait_screen "a new game" 15 e2e_octagon_shown
    read -r idle_cpu c d < <(measure_cpu "$pid")
    shot
    e2e_octagon_shown || { echo "the game left play before Space was held" >&2; exit 1; }
    xdotool keydown space sleep "$((window_s + 1))" keyup space &
    local holder=$!
    sleep 0.3
    read -r held_cpu e f < <(measure_cpu "$pid")
    wait "$holder"
    put "$r game rss_kb $(peak_rss_kb "$pid")"
    kill -TERM "$pid"
    wait "$pid" || true
    pid=""
    [ -s "$stamps" ] || { echo "the probe wrote no stamps" >&2; cat "$work/probe.out" >&2; exit 1; }
    put "$r game title_ms $(awk -v l="$launch" '$3 == 1 { printf "%.1f\n", ($2 - l) / 1e6; exit }' "$stamps")"
    put "$r game cpu_menu $menu_cpu"
    put "$r game cpu_idle $idle_cpu"
    put "$r game cpu_held $held_cpu"
    put "$r game frames_menu $(frames "$stamps" "$a" "$b")"
    put "$r game frames_idle $(frames "$stamps" "$c" "$d")"
    put "$r game frames_held $(frames "$stamps" "$e" "$f")"
}

floor_round() {
    local r=$1 cpu
    "$floor" $((window_s + 2)) >"$work/floor.out" 2>&1 &
    pid=$!
    sleep 1
    read -r cpu _ _ < <(measure_cpu "$pid")
    put "$r floor rss_kb $(peak_rss_kb "$pid")"
    wait "$pid"
    pid=""
    put "$r floor cpu $cpu"
    put "$r floor renderer $(awk '/^renderer/ { print $2 }' "$work/floor.out")"
    put "$r floor passes_s $(awk '/^passes/ { n = $2 } /^seconds/ { s = $2 } END { printf "%.2f\n", n / s }' "$work/floor.out")"
}

# The peer keeps its settings in $HOME/.lgames. Its binary is set-group-id, which keeps the
# first-frame stamp from being preloaded: a plain copy of it is run instead.
peer_home="$work/peer-home"
mkdir -p "$peer_home"
cp "$peer" "$work/ltris"
# A first run writes the default settings; the game type is then set to a player's game
# (the default is the computer's demo).
(cd "$work" && exec env HOME="$peer_home" SDL_AUDIODRIVER=dummy "$work/ltris") >/dev/null 2>&1 &
pid=$!
timeout 30 xdotool search --sync --onlyvisible --name '^LTris$' >/dev/null
sleep 1
kill -TERM "$pid"
wait "$pid" || true
pid=""
LC_ALL=C sed -i 's/^gametype\(.\)0$/gametype\11/' "$peer_home/.lgames/ltris.conf"

# The peer's window is 640 x 480 at the screen's top-left corner: its menu on crumpled brown
# paper, its play field on blue-grey stone.
peer_menu() { read -r pr _ pb < <(mean_rgb 640x100+0+0) && [ $((pr - pb)) -gt 40 ]; }
peer_play() { read -r pr _ pb < <(mean_rgb 360x240+280+240) && [ "$pb" -ge "$pr" ]; }

# Starts the peer with its first-frame stamp and waits for its window; sets the caller's `launch`
# to the moment before the start and `window` to the window's id.
launch_peer() {
    rm -f "$work/first-frame"
    launch=$(now_ns)
    (cd "$work" && exec env HOME="$peer_home" SDL_AUDIODRIVER=dummy LD_PRELOAD="$first_frame" \
        TERVIK_FIRST_FRAME_OUT="$work/first-frame" "$work/ltris") >"$work/peer.out" 2>&1 &
    pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^LTris$' | head -n 1) || true
}

peer_round() {
    local r=$1 launch menu_cpu idle_cpu held_cpu window
    launch_peer
    wait_stamp "the peer's first frame" 30 "$work/first-frame"
    xdotool windowfocus --sync "$window"
    wait_screen "the peer's menu" 15 peer_menu
    sleep 1
    read -r menu_cpu _ _ < <(measure_cpu "$pid")
    # Down picks "New Game", Enter opens it, Down picks "Start Game", Enter starts.
    key Down
    key Return
    key Down
    key Return
    wait_screen "the peer's play field" 15 peer_play
    read -r idle_cpu _ _ < <(measure_cpu "$pid")
    shot
    peer_play || { echo "the peer left play before its drop key was held" >&2; exit 1; }
    # Its drop key by default is End.
    xdotool keydown End sleep "$((window_s + 1))" keyup End &
    local holder=$!
    sleep 0.3
    read -r held_cpu _ _ < <(measure_cpu "$pid")
    wait "$holder"
    put "$r peer rss_kb $(peak_rss_kb "$pid")"
    kill -TERM "$pid"
    wait "$pid" || true
    pid=""
    put "$r peer first_frame_ms $(awk -v l="$launch" '{ printf "%.1f\n", ($1 - l) / 1e6 }' "$work/first-frame")"
    put "$r peer cpu_menu $menu_cpu"
    put "$r peer cpu_idle $idle_cpu"
    put "$r peer cpu_held $held_cpu"
}

# Ends the program started last: the signal, then a few seconds' grace, then no grace.
end_program() {
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" || true
    pid=""
}

# A start is one noisy figure, and a round gives one of each program: these starts, alternating,
# add more of them. Nothing but the first picture is awaited, with the window awaited alongside
# as in the rounds: the peer's first frame comes in 35-47 ms while another X client is busy and
# in 62-105 ms without one (the game's in 36-50 ms either way), so both are started alike. A
# start that ends or hangs before its first picture only loses its figure, and is counted.
start_stamped() {
    local file=$1 text=${2:-} deadline=$((SECONDS + 30))
    until [ -s "$file" ] && { [ -z "$text" ] || grep -q "$text" "$file"; }; do
        if ! kill -0 "$pid" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
            put "0 $3 lost_start 1"
            end_program
            return 1
        fi
        sleep 0.02
    done
}
start_game() {
    local r=$1 launch stamps="$work/start-stamps"
    rm -f "$stamps"
    launch_game "$stamps"
    start_stamped "$work/probe.out" "title presented" game || return 0
    # Past the title the probe presents again, which is where it ends on the signal.
    sleep 0.2
    key Return
    sleep 0.3
    end_program
    [ -s "$stamps" ] &&
        put "$r game start_ms $(awk -v l="$launch" '$3 == 1 { printf "%.1f\n", ($2 - l) / 1e6; exit }' "$stamps")"
    return 0
}
start_peer() {
    local r=$1 launch window
    launch_peer
    start_stamped "$work/first-frame" "" peer || return 0
    sleep 0.2
    end_program
    put "$r peer start_ms $(awk -v l="$launch" '{ printf "%.1f\n", ($1 - l) / 1e6 }' "$work/first-frame")"
}

echo "Display $DISPLAY 1920x1080, $rounds rounds, windows of $window_s s, $starts extra starts, $(nproc) cores"
for r in $(seq "$rounds"); do
    game_round "$r"
    floor_round "$r"
    peer_round "$r"
    for _ in $(seq "$starts"); do
        start_game "$r"
        sleep 0.5
        start_peer "$r"
        sleep 0.5
    done
    echo "round $r done"
done

# Median over the rounds of one figure (its first field when it has several).
median() {
    awk -v p="$1" -v f="$2" -v k="${3:-4}" '$2 == p && $3 == f { print $k }' "$results" | sort -g |
        awk '{ v[++n] = $1 } END { if (!n) print "n/a"; else if (n % 2) print v[(n + 1) / 2]; else print (v[n / 2] + v[n / 2 + 1]) / 2 }'
}
all() { awk -v p="$1" -v f="$2" -v k="${3:-4}" '$2 == p && $3 == f { printf "%s%s", (n++ ? " / " : ""), $k } END { print "" }' "$results"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }

echo
echo "Per round (rounds separated by /):"
for f in cpu_menu cpu_idle cpu_held; do
    printf '  %-9s game %-26s peer %s\n' "$f %" "$(all game "$f")" "$(all peer "$f")"
done
printf '  %-9s %s (%s; passes/s %s)\n' "floor %" "$(all floor cpu)" "$(all floor renderer)" "$(all floor passes_s)"
for w in menu idle held; do
    printf '  game %-5s passes/s %s; changed frames %s; p50 %s; p99 %s ms; within 16.67±1 %s %%\n' "$w" \
        "$(all game "frames_$w" 4)" "$(all game "frames_$w" 5)" "$(all game "frames_$w" 6)" \
        "$(all game "frames_$w" 7)" "$(all game "frames_$w" 8)"
done
printf '  exec to title (game) %s ms; to first frame (peer) %s ms\n' "$(all game title_ms)" "$(all peer first_frame_ms)"
printf '  extra starts, exec to title (game): %s ms\n' "$(all game start_ms)"
printf '  extra starts, exec to first frame (peer): %s ms\n' "$(all peer start_ms)"
printf '  extra starts lost before their first picture: game %s, peer %s\n' \
    "$(awk '$2 == "game" && $3 == "lost_start" { n++ } END { print n + 0 }' "$results")" \
    "$(awk '$2 == "peer" && $3 == "lost_start" { n++ } END { print n + 0 }' "$results")"
printf '  peak RSS kB: game %s; peer %s; floor %s\n' "$(all game rss_kb)" "$(all peer rss_kb)" "$(all floor rss_kb)"

echo
echo "Medians:"
printf '%-22s %10s %10s %12s\n' "" game peer "game / peer"
for f in cpu_menu cpu_idle cpu_held; do
    g=$(median game "$f")
    p=$(median peer "$f")
    printf '%-22s %10s %10s %12s\n' "CPU % ${f#cpu_}" "$g" "$p" "$(ratio "$g" "$p")"
done
g=$(median game title_ms)
p=$(median peer first_frame_ms)
printf '%-22s %10s %10s %12s\n' "exec to title ms" "$g" "$p" "$(ratio "$g" "$p")"
# Every start, the rounds' own and the extra ones.
g=$(awk '$2 == "game" && ($3 == "title_ms" || $3 == "start_ms") { print $4 }' "$results" | sort -g |
    awk '{ v[++n] = $1 } END { if (!n) print "n/a"; else if (n % 2) print v[(n + 1) / 2]; else print (v[n / 2] + v[n / 2 + 1]) / 2 }')
p=$(awk '$2 == "peer" && ($3 == "first_frame_ms" || $3 == "start_ms") { print $4 }' "$results" | sort -g |
    awk '{ v[++n] = $1 } END { if (!n) print "n/a"; else if (n % 2) print v[(n + 1) / 2]; else print (v[n / 2] + v[n / 2 + 1]) / 2 }')
printf '%-22s %10s %10s %12s\n' "  over all starts" "$g" "$p" "$(ratio "$g" "$p")"
g=$(median game rss_kb)
p=$(median peer rss_kb)
printf '%-22s %10s %10s %12s\n' "peak RSS MB" "$(ratio "$g" 1024)" "$(ratio "$p" 1024)" "$(ratio "$g" "$p")"
for w in menu idle held; do
    printf '%-22s %10s %10s %12s\n' "passes/s $w" "$(median game "frames_$w" 4)" - -
    printf '%-22s %10s %10s %12s\n' "  within 16.67±1 %" "$(median game "frames_$w" 8)" - -
done
printf 'Floor (every pass drawn and presented, %s): CPU %s %%, %s passes/s, peak RSS %s MB\n' \
    "$(all floor renderer)" "$(median floor cpu)" "$(median floor passes_s)" \
    "$(ratio "$(median floor rss_kb)" 1024)"
echo "Targets: menu <= 2 %, idle play <= 4 %, Space held <= the peer's play; passes/s 59.5-60.5;"
echo "99 % of changed-frame intervals within 16.67 ± 1 ms on a quiet machine; title <= the peer's"
echo "first frame; peak RSS <= 48 MB."
