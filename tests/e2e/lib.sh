# Shared helpers of the end-to-end tests: a private X server, the game in a scratch folder, keys
# through xdotool, and screenshots read at positions given in the game's own 800 x 600 picture.
#
# A script sources this file (which brings screen.sh, the reading of screenshots, with it) and
# calls e2e_setup NAME BINARY SOURCE_DIR [WIDTH HEIGHT [DISPLAY]].
# Every wait polls with a deadline; on failure the last screenshot stays in the scratch folder,
# whose path is printed, and the folder is kept.

set -euo pipefail
# Character counts of texts with umlauts, and xdotool typing them, need a UTF-8 locale.
export LC_ALL=C.UTF-8
# The game must see the test's own X server and nothing of a desktop session around it: a
# player's SDL settings (a Wayland video driver, a renderer, gamepad mappings) or an input
# method reached through the session bus would change what it shows and how typed keys arrive.
while read -r variable; do unset "$variable"; done < <(compgen -e | grep '^SDL_')
unset WAYLAND_DISPLAY XMODIFIERS
export SDL_VIDEODRIVER=x11

E2E_NAME=""
E2E_BINARY=""
E2E_SOURCE=""
E2E_WORK=""
E2E_XVFB_PID=""
E2E_GAME_PID=""
E2E_GAME_RC=""
E2E_WINDOW=""
E2E_SHOT=""
E2E_SHOTS=0
E2E_FAILED=0
# Where the 800 x 600 picture lies on the screen: SDL scales it to fit, keeping its aspect.
E2E_SCALE=1
E2E_OFF_X=0
E2E_OFF_Y=0
# The background picture behind the screens a test reads text from (the options page can change it).
E2E_BACKGROUND=back
# The language whose pictures the game shows (dat/lang/LANG/); empty for German.
E2E_LANGUAGE=""
# Further arguments for the X server, set before e2e_setup (a font path, say).
E2E_XVFB_ARGS=()

e2e_log() { printf '[%s %s] %s\n' "$E2E_NAME" "$(date +%T)" "$*"; }

e2e_fail() {
    E2E_FAILED=1
    printf '[%s] FAIL: %s\n' "$E2E_NAME" "$*" >&2
    if [ -n "$E2E_SHOT" ] && [ -f "$E2E_SHOT" ]; then
        local png="${E2E_SHOT%.*}.png"
        convert "$E2E_SHOT" "$png" 2>/dev/null || true
        printf '[%s] last screenshot: %s\n' "$E2E_NAME" "$png" >&2
    fi
    if [ -n "$E2E_WORK" ]; then
        printf '[%s] kept for inspection: %s\n' "$E2E_NAME" "$E2E_WORK" >&2
        for f in stdout stderr; do
            if [ -s "$E2E_WORK/game.$f" ]; then
                printf '[%s] game %s:\n' "$E2E_NAME" "$f" >&2
                tail -n 20 "$E2E_WORK/game.$f" >&2
            fi
        done
    fi
    exit 1
}

e2e_cleanup() {
    if [ -n "${E2E_SCORES_PID:-}" ]; then
        kill "$E2E_SCORES_PID" 2>/dev/null || true
        wait "$E2E_SCORES_PID" 2>/dev/null || true
    fi
    if [ -n "$E2E_GAME_PID" ] && kill -0 "$E2E_GAME_PID" 2>/dev/null; then
        kill "$E2E_GAME_PID" 2>/dev/null || true
        sleep 0.2
        kill -9 "$E2E_GAME_PID" 2>/dev/null || true
    fi
    if [ -n "$E2E_XVFB_PID" ] && kill -0 "$E2E_XVFB_PID" 2>/dev/null; then
        kill "$E2E_XVFB_PID" 2>/dev/null || true
        wait "$E2E_XVFB_PID" 2>/dev/null || true
    fi
    # Screenshots are large: a passing run leaves nothing behind.
    if [ "$E2E_FAILED" = 0 ] && [ -n "$E2E_WORK" ] && [ -z "${TERVIK_E2E_KEEP:-}" ]; then
        rm -rf "$E2E_WORK"
    fi
}

e2e_on_exit() {
    local rc=$?
    if [ "$rc" -ne 0 ] && [ "$E2E_FAILED" = 0 ]; then
        E2E_FAILED=1
        printf '[%s] FAIL: exit code %s; scratch folder kept: %s\n' "$E2E_NAME" "$rc" "$E2E_WORK" >&2
    fi
    e2e_cleanup
    exit "$rc"
}

e2e_on_error() {
    printf '[%s] FAIL: line %s: %s\n' "$E2E_NAME" "$1" "$2" >&2
}

# Starts an X server of WIDTH x HEIGHT. Xvfb picks a free display itself (-displayfd) and holds
# it from the moment it chooses it, so tests running side by side, even from other checkouts,
# never share a server. PREFERRED is accepted for old callers and no longer needed.
# The keyboard is German, as the game's players have it: typed umlauts then come from keys of
# the keymap, not from a key that xdotool maps for a moment and maps back before a busy game
# has read it.
e2e_start_x() {
    local width=$1 height=$2 n="" deadline=$((SECONDS + 30))
    local fdfile="$E2E_WORK/xvfb.display"
    : >"$fdfile"
    # -noreset: by default the server resets whenever its last client leaves (xdpyinfo, a
    # screenshot, a game that ended), dropping the keymap and refusing the connections that
    # come meanwhile: a game started then could not open the display.
    Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp -noreset "${E2E_XVFB_ARGS[@]}" \
        3>"$fdfile" >"$E2E_WORK/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    # Xvfb writes the number and a line break once it accepts connections.
    while ! n=$(grep -xE '[0-9]+' "$fdfile"); do
        kill -0 "$E2E_XVFB_PID" 2>/dev/null || e2e_fail "Xvfb ended at start: $(tail -n 3 "$E2E_WORK/xvfb.log")"
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "Xvfb did not start within 30 s"
        sleep 0.05
    done
    export DISPLAY=":$n"
    until xdpyinfo >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the X server on :$n does not answer"
        sleep 0.05
    done
    # A server just started can refuse the keymap for a moment.
    until setxkbmap -layout de -variant nodeadkeys 2>"$E2E_WORK/setxkbmap.log"; do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "could not load the German keymap: $(cat "$E2E_WORK/setxkbmap.log")"
        sleep 0.2
    done
    e2e_log "X server on :$n (${width}x${height})"
}

# e2e_setup NAME BINARY SOURCE_DIR [WIDTH HEIGHT [PREFERRED_DISPLAY]]
e2e_setup() {
    E2E_NAME=$1
    E2E_BINARY=$(realpath "$2")
    E2E_SOURCE=$(realpath "$3")
    local width=${4:-800} height=${5:-600} preferred=${6:-60}
    [ -x "$E2E_BINARY" ] || { echo "no game binary at $E2E_BINARY" >&2; exit 1; }
    E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/tervik-e2e-$E2E_NAME.XXXXXX")
    trap e2e_on_exit EXIT
    trap 'e2e_on_error "$LINENO" "$BASH_COMMAND"' ERR
    trap 'exit 130' INT TERM
    E2E_SCALE=$(awk -v w="$width" -v h="$height" 'BEGIN { s = w / 800; if (h / 600 < s) s = h / 600; print s }')
    E2E_OFF_X=$(awk -v w="$width" -v s="$E2E_SCALE" 'BEGIN { print int((w - int(800 * s)) / 2) }')
    E2E_OFF_Y=$(awk -v h="$height" -v s="$E2E_SCALE" 'BEGIN { print int((h - int(600 * s)) / 2) }')
    e2e_start_x "$width" "$height" "$preferred"
}

# The default table that ships with the game.
e2e_install_default_table() { cp "$E2E_SOURCE/data/high.dat" "$E2E_WORK/high.dat"; }

# Writes a table of ten entries with the given score and empty names, lines ending in CR LF.
e2e_install_table_of() {
    local score=$1 k
    : >"$E2E_WORK/high.dat"
    for k in $(seq 10); do printf '%s\r\n\r\n' "$score" >>"$E2E_WORK/high.dat"; done
}

# Starts the game in the scratch folder. AUDIO is "disk" (the mixer's output goes to
# $E2E_WORK/audio.raw in real time) or "dummy".
e2e_start_game() {
    local audio=${1:-dummy}
    local -a env=(SDL_AUDIODRIVER="$audio")
    [ "$audio" = disk ] && env+=(SDL_DISKAUDIOFILE="$E2E_WORK/audio.raw")
    e2e_launch_game "${env[@]}"
    e2e_await_window "$E2E_GAME_PID"
}

# Starts the game in the scratch folder with the environment ENV... and does not wait for its
# window: for a game that may end before it shows one.
e2e_launch_game() {
    (cd "$E2E_WORK" && exec env "$@" "$E2E_BINARY" >"$E2E_WORK/game.stdout" 2>"$E2E_WORK/game.stderr") &
    E2E_GAME_PID=$!
    E2E_GAME_RC=""
    E2E_WINDOW=""
}

# Takes PID as the game's process and waits for its window.
e2e_await_window() {
    E2E_GAME_PID=$1
    E2E_GAME_RC=""
    E2E_WINDOW=""
    local deadline=$((SECONDS + 15))
    # One search, even with --sync, ends at once on an error of the X connection: search again
    # until the deadline, and stop early when the game has ended.
    until E2E_WINDOW=$(xdotool search --onlyvisible --name '^Tervik$' 2>/dev/null | head -n 1) &&
        [ -n "$E2E_WINDOW" ]; do
        e2e_game_running || e2e_fail "the game ended before its window appeared"
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the game window did not appear within 15 s"
        sleep 0.05
    done
    e2e_log "game pid $E2E_GAME_PID, window $E2E_WINDOW"
}

# Exits 77 (the test is skipped) unless libraries can be hidden here: that needs root and a
# private mount namespace. In a chroot whose root is no mount point of its own, unshare cannot
# make the mounts private, and a mount made anyway would reach the system outside.
e2e_need_hiding() {
    local why="" said
    if [ "$(id -u)" -ne 0 ]; then
        why="root"
    elif ! said=$(unshare --mount true 2>&1); then
        why="a private mount namespace, which unshare cannot make here: $said"
    fi
    if [ -n "$why" ]; then
        echo "skipped: hiding $1 needs $why"
        exit 77
    fi
}

# e2e_start_game_hiding SONAME_REGEX ENV...: starts the game as e2e_start_game does, with the
# system's libraries whose names match mounted over by an empty file in a private mount
# namespace (as if they were missing or broken), and the environment ENV.
e2e_start_game_hiding() {
    local pattern=$1 lib
    shift
    local -a hidden=()
    while read -r lib; do
        [ -e "$lib" ] && hidden+=("$lib")
    done < <(ldconfig -p | awk -v p="$pattern" '$1 ~ p { print $NF }')
    [ ${#hidden[@]} -gt 0 ] || e2e_fail "no library matching $pattern found to hide"
    # unshare and sh both exec, so the game keeps the process id started here.
    (cd "$E2E_WORK" && exec unshare --mount sh -c '
        binary=$1 environment=$2
        shift 2
        for lib in "$@"; do mount --bind /dev/null "$lib" || exit 99; done
        # shellcheck disable=SC2086
        exec env $environment "$binary"' sh "$E2E_BINARY" "$*" "${hidden[@]}" \
        >"$E2E_WORK/game.stdout" 2>"$E2E_WORK/game.stderr") &
    e2e_await_window $!
    e2e_log "hidden: ${hidden[*]}"
}

# Waits up to SECONDS for the game to end and stores its exit code in E2E_GAME_RC.
e2e_wait_exit() {
    local seconds=${1:-10} deadline=$((SECONDS + ${1:-10}))
    while kill -0 "$E2E_GAME_PID" 2>/dev/null; do
        [ "$SECONDS" -ge "$deadline" ] && e2e_fail "the game did not end within $seconds s"
        sleep 0.05
    done
    E2E_GAME_RC=0
    wait "$E2E_GAME_PID" || E2E_GAME_RC=$?
    E2E_GAME_PID=""
}

e2e_game_running() { [ -n "$E2E_GAME_PID" ] && kill -0 "$E2E_GAME_PID" 2>/dev/null; }

# A tap: down and up at once, from one xdotool process. The game reads a tap that falls
# between two frames as held for one frame, so a press is never lost to a slow frame; and a key
# that stays down while a busy machine draws a slow frame could outlast the menus' 200 ms repeat
# and act twice, which a tap cannot.
e2e_press() {
    local key
    for key in "$@"; do
        xdotool keydown "$key" keyup "$key"
    done
}

# e2e_step DESCRIPTION SECONDS KEY BEFORE... -- AFTER...: presses KEY and waits up to SECONDS
# for the command AFTER to succeed on a screenshot. A press before the game listens (a window
# not yet mapped, a screen that has not yet started reading keys) is lost: when the command
# BEFORE (the screen as it was) still succeeds three seconds after a press, the key is pressed
# again. A press that was seen changes the screen within a frame, so no key acts twice.
e2e_step() {
    local what=$1 seconds=$2 key=$3
    shift 3
    local -a before=()
    while [ "$1" != -- ]; do
        before+=("$1")
        shift
    done
    shift
    local deadline=$((SECONDS + seconds)) pressed shot_at
    e2e_press "$key"
    pressed=$SECONDS
    while :; do
        e2e_game_running || e2e_fail "the game ended while waiting for: $what"
        # Reading a screenshot can take seconds on a busy machine: what counts is when it was
        # taken.
        shot_at=$SECONDS
        e2e_shot
        if "$@"; then
            e2e_log "seen: $what"
            return 0
        fi
        [ "$SECONDS" -ge "$deadline" ] && e2e_fail "not seen within $seconds s: $what"
        if [ $((shot_at - pressed)) -ge 3 ] && "${before[@]}"; then
            e2e_log "$key was not seen by the game; pressing it again"
            e2e_press "$key"
            pressed=$SECONDS
        fi
        sleep 0.1
    done
}

# e2e_menu_key KEY ROW [paused]: Up or Down in a menu, which must move the highlight by one row
# to ROW.
e2e_menu_key() {
    local key=$1 row=$2 paused=${3:-} from
    if [ "$key" = Down ]; then from=$((row - 1)); else from=$((row + 1)); fi
    e2e_step "$key moves the highlight to row $row" 30 "$key" e2e_menu_with "$from" "$paused" -- \
        e2e_menu_with "$row" "$paused"
}

# Types text as typed characters, one at a time, slowly enough that every one gets a frame.
e2e_type() { xdotool type --delay 150 "$1"; }

# Takes a screenshot of the whole screen into a new file and makes it the current one.
e2e_shot() {
    E2E_SHOTS=$((E2E_SHOTS + 1))
    E2E_SHOT="$E2E_WORK/shot-$(printf %03d "$E2E_SHOTS").ppm"
    import -window root "$E2E_SHOT" 2>/dev/null || e2e_fail "screenshot failed"
    # Old shots of a passing wait are of no use; keep the last few for a failure report.
    rm -f "$E2E_WORK/shot-$(printf %03d $((E2E_SHOTS - 5))).ppm"
}

# Keeps the current screenshot as NAME.png in the scratch folder (for a look by hand).
e2e_keep_shot() { convert "$E2E_SHOT" "$E2E_WORK/$1.png"; }

# e2e_wait_for DESCRIPTION SECONDS COMMAND...: takes screenshots until COMMAND succeeds on one.
e2e_wait_for() {
    local what=$1 seconds=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    while :; do
        e2e_game_running || e2e_fail "the game ended while waiting for: $what"
        e2e_shot
        if "$@"; then
            e2e_log "seen: $what"
            return 0
        fi
        [ "$SECONDS" -ge "$deadline" ] && e2e_fail "not seen within $seconds s: $what"
        sleep 0.1
    done
}

# Size in bytes of the disk audio file so far.
e2e_audio_bytes() { stat -c %s "$E2E_WORK/audio.raw" 2>/dev/null || echo 0; }

# The mixer runs at 44100 Hz, 16-bit stereo: bytes of audio per second.
# shellcheck disable=SC2034  # read by the scripts
e2e_audio_rate=176400

# RMS amplitude (0..1) of the audio file between two byte offsets.
e2e_audio_rms() {
    local from=$(($1 / 4)) to=$(($2 / 4))
    sox -t raw -r 44100 -e signed-integer -b 16 -c 2 "$E2E_WORK/audio.raw" -n \
        trim "${from}s" "$((to - from))s" stat 2>&1 | awk '/^RMS +amplitude/ { print $3 }'
}

# Succeeds when the audio file holds only silence from byte FROM for BYTES bytes.
e2e_audio_silent() {
    cmp -s -n "$2" -i "$(($1 / 4 * 4)):0" "$E2E_WORK/audio.raw" /dev/zero
}

# Waits until the audio file holds BYTES bytes (it grows in real time).
e2e_wait_audio() {
    local bytes=$1 deadline=$((SECONDS + 20))
    while [ "$(e2e_audio_bytes)" -lt "$bytes" ]; do
        [ "$SECONDS" -ge "$deadline" ] && e2e_fail "the audio file stopped growing"
        sleep 0.05
    done
}

# shellcheck source=screen.sh
source "$(dirname "${BASH_SOURCE[0]}")/screen.sh"

# From the title through the main menu into a new game, with the start pattern settled.
e2e_title_to_new_game() {
    e2e_wait_for "the title" 15 e2e_shows titel.jpg 300 125 none titel.jpg nothing:200x350
    e2e_title_to_menu
    e2e_step "a new game with its start pattern" 15 Return e2e_menu_with 2 -- e2e_start_pattern
}

# From the title (on screen) to the main menu with any key: x, which the menu ignores. A press in
# the moment before the title starts listening is lost; then it is pressed again.
e2e_title_to_menu() {
    e2e_step "the main menu" 30 x e2e_shows titel.jpg 300 125 none titel.jpg nothing:200x350 -- \
        e2e_menu_with 2
}

# e2e_enter_name TABLE NAME SECONDS: from the game-over page, Enter, NAME typed and confirmed,
# until TABLE differs from $E2E_WORK/table-before (the table as it was before the game). SECONDS
# bounds each wait.
e2e_enter_name() {
    local table=$1 name=$2 seconds=$3
    local prompt="Ein neuer Highscore!!! Bitte Name eingeben:"
    e2e_step "the name entry" "$seconds" Return e2e_game_over_page -- e2e_text_line_at 300 250 "$prompt"
    e2e_type "$name"
    e2e_wait_for "the typed name at (300, 300)" "$seconds" e2e_text_line_at 300 300 "$name"
    # shellcheck disable=SC2317  # called by e2e_step
    written() { ! cmp -s "$table" "$E2E_WORK/table-before"; }
    e2e_step "high.dat rewritten" "$seconds" Return e2e_text_line_at 300 300 "$name" -- written
}

e2e_start_pattern() { e2e_octagon_shown && [ "$(e2e_ring 1)" = BGRYBGRY ]; }

# Holds Space, which drops a stone whenever the game lets it, until the game-over page shows.
e2e_drop_until_game_over() {
    xdotool keydown space
    e2e_wait_for "the game-over page" "$1" e2e_game_over_page
    xdotool keyup space
}

# The high-score page over background 1: its heading, and entry k of the table "SCORE NAME" at
# (350, 450 - 30 k), entry 0 (the lowest) first in the arguments.
e2e_high_score_page() {
    e2e_shows g_highscore.png 400 80 back g_highscore.png g_highscore2.png nothing:300x30 || return 1
    local k=0 entry
    for entry in "$@"; do
        e2e_text_line_at 350 $((450 - 30 * k)) "$entry" || return 1
        k=$((k + 1))
    done
}

# Percent (0-100) of the bytes of the audio file from byte FROM for BYTES bytes that are not
# zero. Silence is zero bytes in every sample format, so this tells sound from silence where a
# level would need the format.
e2e_audio_sounding() {
    local total
    total=$(tail -c +"$(($1 + 1))" "$E2E_WORK/audio.raw" | head -c "$2" | tr -d '\0' | wc -c)
    echo $((total * 100 / $2))
}

# The game as a player hears it, from the title on (the game started with the disk audio driver
# writing $E2E_WORK/audio.raw): the title music sounds; then, with the music switched off in the
# options, a turn in play sounds after silence, so what is heard is the effect. Both by the
# share of non-zero bytes.
e2e_check_audible() {
    local second=$e2e_audio_rate mark share deadline
    e2e_wait_for "the title" 90 e2e_shows titel.jpg 300 125 none titel.jpg nothing:200x350
    mark=$(e2e_audio_bytes)
    e2e_wait_audio $((mark + second * 3 / 2))
    share=$(e2e_audio_sounding $((mark + second / 2)) "$second")
    [ "$share" -ge 50 ] || e2e_fail "the title music does not sound: $share % of its bytes are not zero"
    e2e_log "title music: $share % of a second's bytes are not zero"

    e2e_title_to_menu
    e2e_menu_key Down 3
    e2e_menu_key Down 4
    local options="e2e_shows g_optionen.png 400 80 back g_optionen.png g_optionen2.png nothing:300x30"
    e2e_step "the options page" 30 Return e2e_menu_with 4 -- $options
    e2e_step "the cursor on the music" 30 Down e2e_shows soundan.png 350 250 back sound.png soundan.png soundaus.png -- \
        e2e_shows musican.png 350 300 back music.png musican.png musicaus.png
    e2e_step "the music switched off" 30 Right e2e_shows musican.png 350 300 back music.png musican.png musicaus.png -- \
        e2e_shows musicaus.png 350 300 back music.png musican.png musicaus.png
    # Leaving the page moves the main menu's cursor by the Down given on it.
    e2e_step "the main menu" 30 Return $options -- e2e_menu_with 5
    e2e_menu_key Up 4
    e2e_menu_key Up 3
    e2e_menu_key Up 2
    e2e_step "a game in play" 30 Return e2e_menu_with 2 -- e2e_octagon_shown

    # The menu's own sound of that Return fades first; a quarter second of silence, then the turn.
    deadline=$((SECONDS + 30))
    until mark=$(e2e_audio_bytes) && [ "$mark" -gt $((second / 4)) ] &&
        e2e_audio_silent $((mark / 4 * 4 - second / 4)) $((second / 4)); do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the game never fell silent with the music off"
        sleep 0.1
    done
    xdotool keydown Right sleep 0.15 keyup Right
    e2e_wait_audio $((mark + second * 3 / 2))
    share=$(e2e_audio_sounding "$mark" $((second * 3 / 2)))
    [ "$share" -ge 10 ] || e2e_fail "a turn in play does not sound: $share % of its bytes are not zero"
    e2e_log "a turn in play: $share % of 1.5 s of bytes are not zero, after silence"
}

# e2e_start_scores PROGRAM: a world table (tervik-scores) on a free port of 127.0.0.1, its table
# in SQLite in the scratch folder; sets E2E_SCORES_URL. It ends with the test.
e2e_start_scores() {
    "$1" --listen 127.0.0.1:0 --data "$E2E_WORK/scores" >"$E2E_WORK/scores.out" 2>&1 &
    E2E_SCORES_PID=$!
    local port="" deadline=$((SECONDS + 30))
    while [ -z "$port" ]; do
        kill -0 "$E2E_SCORES_PID" 2>/dev/null || e2e_fail "tervik-scores ended: $(cat "$E2E_WORK/scores.out")"
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "tervik-scores did not listen within 30 s"
        port=$(sed -n 's/^tervik-scores: listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$E2E_WORK/scores.out")
        [ -n "$port" ] || sleep 0.1
    done
    E2E_SCORES_URL="http://127.0.0.1:$port"
}

# e2e_world_lists NAME SCORE: whether the world table holds exactly one game, NAME's with SCORE
# (its answer is left in scores-table.json).
e2e_world_lists() {
    python3 - "$E2E_SCORES_URL/api/table" "$E2E_WORK/scores-table.json" "$1" "$2" <<'PY'
import json, sys, urllib.request
url, kept, name, score = sys.argv[1:]
try:
    with urllib.request.urlopen(url, timeout=10) as answer:
        body = answer.read()
except OSError:
    sys.exit(1)  # not answering yet: asked again until the caller's deadline
open(kept, "wb").write(body)
rows = json.loads(body)
sys.exit(0 if [(r["name"], r["score"]) for r in rows] == [(name, int(score))] else 1)
PY
}
