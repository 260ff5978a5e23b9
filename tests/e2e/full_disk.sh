#!/usr/bin/env bash
# A full disk costs no score: the game plays in a small tmpfs that is filled before the name of a
# new high score is entered. The save fails, and the player sees so over the game; once space is
# back, leaving the game saves the table and the recording after all.
# Runs in a private mount namespace of its own, so the tmpfs is gone with the test.
# Usage: full_disk.sh GAME SOURCE_DIR CLOSE_WINDOW_TOOL
if [ -z "${TERVIK_E2E_PRIVATE_MOUNTS:-}" ]; then
    if [ "$(id -u)" -ne 0 ] || ! unshare --mount --propagation private true 2>/dev/null; then
        echo "skipped: a tmpfs of our own needs root and a private mount namespace"
        exit 77
    fi
    exec unshare --mount --propagation private env TERVIK_E2E_PRIVATE_MOUNTS=1 bash "$0" "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
close_tool=$(realpath "$3")
e2e_setup full-disk "$1" "$2" 800 600
disk="$E2E_WORK/disk"
mkdir "$disk"
mount -t tmpfs -o size=64k tervik-full "$disk" || e2e_fail "cannot mount a tmpfs"
# Detached before the scratch folder is cleared (lazily: a game still running there may hold it).
trap 'rc=$?; umount -l "$disk"; (exit "$rc"); e2e_on_exit' EXIT
e2e_install_table_of 0
mv "$E2E_WORK/high.dat" "$disk/high.dat"
cp "$disk/high.dat" "$E2E_WORK/table-before"
(cd "$disk" && exec env SDL_AUDIODRIVER=dummy "$E2E_BINARY" >"$E2E_WORK/game.stdout" \
    2>"$E2E_WORK/game.stderr") &
e2e_await_window $!
e2e_title_to_new_game
e2e_drop_until_game_over 120

# The disk fills up while the game is over.
dd if=/dev/zero of="$disk/filler" bs=1k 2>/dev/null || true
[ "$(df --output=avail -k "$disk" | tail -n 1 | tr -d ' ')" = 0 ] || e2e_fail "the tmpfs is not full"
e2e_step "the name entry" 15 Return e2e_game_over_page -- \
    e2e_text_line_at 300 250 "Ein neuer Highscore!!! Bitte Name eingeben:"
e2e_type "Voll"
e2e_wait_for "the typed name" 15 e2e_text_line_at 300 300 "Voll"
# The table's line sits above the recording's when both failed, at the bottom otherwise.
message="Highscore konnte nicht gespeichert werden"
message_shown() { e2e_text_line_at 16 552 "$message" || e2e_text_line_at 16 572 "$message"; }
message_shown && e2e_fail "the message shows before any save failed"
e2e_step "the message that the score was not saved" 15 Return \
    e2e_text_line_at 300 300 "Voll" -- message_shown
e2e_keep_shot not-saved
cmp -s "$disk/high.dat" "$E2E_WORK/table-before" || e2e_fail "high.dat changed on a full disk"
grep -q "could not write high.dat" "$E2E_WORK/game.stderr" || e2e_fail "no warning on stderr"

# Space is back; leaving is the next chance to save.
rm "$disk/filler"
"$close_tool" "$E2E_WINDOW" || e2e_fail "could not send the close message"
e2e_wait_exit 15
[ "$E2E_GAME_RC" = 0 ] || e2e_fail "the game ended with exit code $E2E_GAME_RC"
mapfile -t table < <(tr -d '\r' <"$disk/high.dat")
[[ ${table[18]} =~ ^[1-9][0-9]*$ ]] && [ "${table[19]}" = Voll ] ||
    e2e_fail "the top entry of high.dat is not the new score for Voll: '${table[18]}' '${table[19]}'"
# The recording was kept too, and plays to that score.
verified=$("$E2E_BINARY" --replay "$disk/replays/last.tvr" --verify) ||
    e2e_fail "the recording kept after the full disk does not verify: $verified"
[[ $verified == "score ${table[18]} "* ]] || e2e_fail "the recording ends otherwise: $verified"
[ -z "$(find "$disk" -name '.tervik-save-*')" ] || e2e_fail "a temporary file was left behind"
grep -q "vor dem Ende nicht gespeichert" "$E2E_WORK/game.stderr" && e2e_fail "the game says it lost a save"
e2e_log "saved on leaving: ${table[18]} for Voll, and the recording ($verified)"
