#!/usr/bin/env bash
# The Windows build under Wine against the Linux build, in the same run on one Xvfb screen of
# 800 x 600: exec to title, CPU in the main menu and in idle play (level 0, no key), peak memory,
# and the sizes of the installer and the zip. For each program, each round: start it in a
# scratch score folder, await the title on screen, then the menu, measure, then a new game,
# measure. Wine's own server process works for the game too: its CPU is given beside. The
# Windows game runs four times: with the renderer it picks (under Wine OpenGL, here Mesa's
# software rasteriser), with Direct3D as it picks on Windows (windows-d3d: Wine's wined3d on that
# same OpenGL), Direct3D again with wined3d's command-stream thread off (windows-d3d-csmt-off),
# and with SDL's software renderer (windows-sw). All play with a sound card, as players' Windows
# has one: Wine's WASAPI over ALSA's null device (a home of the run's own holds the ALSA
# configuration). TERVIK_BENCH_THREADS=1 adds idle play's CPU thread by thread. The Linux game
# runs with SDL's dummy audio driver, as in bench/run.sh: on ALSA's null device, which has no
# clock of its own, SDL's ALSA thread would write as fast as it can (a whole core, measured),
# which says nothing of the game.
# Needs both builds:
#   cmake --preset release && cmake --build build -j2 --target tervik
#   tools/build-windows.sh
#   bench/windows.sh [ROUNDS]     (TERVIK_BENCH_LINUX_BUILD names another Linux build folder)
# TERVIK_BENCH_SECONDS (default 10) sets the measuring windows. None of this is a test: the
# figures depend on the machine and its load.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rounds=${1:-3}
window_s=${TERVIK_BENCH_SECONDS:-10}
linux_game="${TERVIK_BENCH_LINUX_BUILD:-$root/build}/tervik"
windows_game="$root/build-windows/tervik.exe"
for f in "$linux_game" "$windows_game"; do
    [ -e "$f" ] || { echo "missing $f: build both first" >&2; exit 1; }
done

source "$root/tests/e2e/lib.sh"
e2e_setup bench-windows "$linux_game" "$root" 800 600
export WINEPREFIX="$E2E_WORK/wine" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export HOME="$E2E_WORK/home"
mkdir -p "$HOME"
printf 'pcm.!default { type null }\nctl.!default { type null }\n' >"$HOME/.asoundrc"
timeout 300 wineboot -i >/dev/null 2>&1
timeout 60 wineserver -w || true
appdata="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Tervik"
# The program seeds its folder from the table beside it.
cp "$root/data/high.dat" "$root/build-windows/high.dat"

source "$root/bench/cpu.sh"
wineserver_pid() { pgrep -n -f "^/usr/lib/wine/wineserver" || pgrep -n wineserver || echo ""; }
# Percent of one core used by PID (and the Wine server, for the Windows game) over the window.
measure() {
    local pid=$1 server=${2:-} a b sa=0 sb=0
    a=$(cpu_ns "$pid")
    [ -n "$server" ] && sa=$(cpu_ns "$server")
    sleep "$window_s"
    b=$(cpu_ns "$pid")
    [ -n "$server" ] && sb=$(cpu_ns "$server")
    awk -v a="$a" -v b="$b" -v sa="$sa" -v sb="$sb" -v s="$window_s" \
        'BEGIN { printf "%.1f %.1f", (b - a) / s / 1e7, (sb - sa) / s / 1e7 }'
}

# Per thread of PID: "TID NAME CPU-NS", to see where a measuring window's time went.
thread_ns() {
    local t
    for t in /proc/"$1"/task/*; do
        printf '%s %s %s\n' "${t##*/}" "$(tr ' ' _ <"$t/comm" 2>/dev/null)" \
            "$(cut -d' ' -f1 "$t/schedstat" 2>/dev/null)"
    done
}
# With TERVIK_BENCH_THREADS=1, idle play's time by thread (the busiest first), over the window.
thread_breakdown() {
    local pid=$1 before after
    before=$(thread_ns "$pid")
    sleep "$window_s"
    after=$(thread_ns "$pid")
    awk -v s="$window_s" 'NR == FNR { was[$1] = $3; next }
        { d = $3 - was[$1]; if (d > 0) printf "    %5.2f %%  %s (%s)\n", d / s / 1e7, $2, $1 }' \
        <(echo "$before") <(echo "$after") | sort -rn
}

# Finds the process that runs tervik.exe (the one wine became).
game_pid_of() { pgrep -n -f 'tervik\.exe' || true; }

run_one() {
    local kind=$1 t0 title_ms menu play hwm pid server=""
    rm -rf "$E2E_WORK/linux-scores" "$appdata"
    mkdir -p "$E2E_WORK/linux-scores"
    cp "$root/data/high.dat" "$E2E_WORK/linux-scores/"
    if [ "$kind" != linux ]; then
        # Direct3D with wined3d's command-stream thread off (Wine's "csmt" setting): that
        # thread spins for a while after every batch of commands it ran, here after each
        # presented frame, which is Wine's cost and not one a Windows driver has.
        local csmt=1
        [ "$kind" = windows-d3d-csmt-off ] && csmt=0
        wine reg add 'HKCU\Software\Wine\Direct3D' /v csmt /t REG_DWORD /d "$csmt" /f >/dev/null 2>&1
    fi
    t0=$(date +%s%N)
    if [ "$kind" = linux ]; then
        (cd "$E2E_WORK/linux-scores" && exec env SDL_AUDIODRIVER=dummy "$linux_game" >/dev/null 2>&1) &
        pid=$!
    else
        local -a renderer=()
        # SDL's software renderer, which the game falls back to where Direct3D fails.
        [ "$kind" = windows-sw ] && renderer=(SDL_RENDER_DRIVER=software)
        [ "${kind#windows-d3d}" != "$kind" ] && renderer=(SDL_RENDER_DRIVER=direct3d)
        (cd "$E2E_WORK" && exec env -u SDL_VIDEODRIVER "${renderer[@]}" wine "$windows_game" >/dev/null 2>"$E2E_WORK/$kind.err") &
        pid=$!
    fi
    E2E_GAME_PID=$pid
    e2e_wait_for "the title" 90 e2e_shows titel.jpg 300 125 none titel.jpg nothing:200x350 >/dev/null
    title_ms=$((($(date +%s%N) - t0) / 1000000))
    [ "$kind" != linux ] && server=$(wineserver_pid)
    # With no window manager, the keyboard may stay with the window of the program that ended
    # before: give it to this one, as a player's click would.
    xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Tervik$' | head -n 1)" 2>/dev/null || true
    e2e_title_to_menu >/dev/null
    menu=$(measure "$pid" "$server")
    e2e_step "a new game" 30 Return e2e_menu_with 2 -- e2e_start_pattern >/dev/null
    play=$(measure "$pid" "$server")
    if [ "${TERVIK_BENCH_THREADS:-0}" = 1 ]; then
        echo "$kind: idle play by thread" >&2
        thread_breakdown "$pid" >&2
        [ -n "$server" ] && echo "    (wineserver $(measure "$server" | cut -d' ' -f1) %)" >&2
    fi
    hwm=$(awk '/VmHWM/ { print $2 }' /proc/"$pid"/status)
    kill "$pid"
    e2e_wait_exit 30
    # A game that fell back to silence is no measure of one with sound.
    local log="$appdata/tervik.log"
    if [ "$kind" != linux ] && grep -qE 'no sound|kein Ton' "$log" 2>/dev/null; then
        echo "$kind played without sound: $(grep -E 'no sound|kein Ton' "$log" | tail -n 1)" >&2
        exit 1
    fi
    printf '%-20s title %5d ms  menu %5s %%  (wineserver %4s %%)  play %5s %%  (wineserver %4s %%)  peak %6d kB\n' \
        "$kind" "$title_ms" "${menu% *}" "${menu#* }" "${play% *}" "${play#* }" "$hwm"
}

for r in $(seq "$rounds"); do
    echo "round $r"
    run_one linux
    run_one windows
    run_one windows-d3d
    run_one windows-d3d-csmt-off
    run_one windows-sw
done
rm -f "$root/build-windows/high.dat"
ls -l "$root"/build-windows/dist/*.exe "$root"/build-windows/dist/*.zip | awk '{ printf "%s  %d bytes\n", $NF, $5 }'
wineserver -k 2>/dev/null || true
