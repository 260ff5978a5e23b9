# Wine as the Windows tests run it. Sourced, with no arguments, at the top of a script (after
# `set`): the script then runs again under a fixed address layout, with Wine's settings exported;
# it sets WINEPREFIX itself. Used by the scripts of tests/windows and tests/replay/across_systems.sh.

# Wine's loader here is a fixed-address program without the preloader that would reserve the
# Windows address range before anything else lands in it, and Linux (6.x) places its heap at a
# random point up to 1 GB above it. About once in five thousand starts the heap covered
# 0x7ffe0000, where every Windows process maps its shared user data, and Wine exited at once with
# "failed to map the shared user data: c0000018". Without address randomisation the heap starts
# right after the loader, far below: every Wine started from the script runs so.
if [ -z "${TERVIK_WINE_FIXED_LAYOUT:-}" ]; then
    export TERVIK_WINE_FIXED_LAYOUT=1
    exec setarch "$(uname -m)" -R bash "$0" "$@"
fi
export WINEARCH=win64 WINEDEBUG=-all
# Wine stores a Windows name such as "Jörg" in the locale's character set: a bare system's C
# locale has no ö, and the folder could not be made.
export LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml="

# One Wine server for the rest of the script: left to itself it ends a moment after its last
# program, and a program that starts just then finds it gone ("recvmsg: Connection reset by
# peer"). The first program of a server starts Wine's own services, which keep its output open
# for as long as the server lives: that program is this one, with nothing to keep, and not one
# whose output the script waits for.
wine_server_up() {
    wineserver -p 2>/dev/null
    wine cmd /c exit </dev/null >/dev/null 2>&1
}

# For an end-to-end script on tests/e2e/lib.sh, after e2e_setup and with WINEPREFIX set: a new
# Wine prefix, and at exit Wine's server ended before the usual clean-up, which must see the
# script's exit code (errexit would end the trap at the first failing command and leave the X
# server running).
wine_e2e_prefix() {
    trap wine_e2e_finish EXIT
    local start=$SECONDS
    timeout 300 wineboot -i >"$E2E_WORK/wineboot.log" 2>&1 ||
        e2e_fail "wineboot failed: $(tail -n 5 "$E2E_WORK/wineboot.log")"
    timeout 60 wineserver -w || true
    e2e_log "fresh Wine prefix in $((SECONDS - start)) s"
}
wine_e2e_finish() {
    local rc=$?
    set +e
    wineserver -k 2>/dev/null
    (exit "$rc")
    e2e_on_exit
}
