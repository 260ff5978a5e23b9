# Reading the game's screens from screenshots, for the end-to-end tests (sourced by lib.sh).
# All positions are in the game's own 800 x 600 pixels; the helpers map them onto the screen.

e2e_ge() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

# Screen rectangle "WxH+X+Y" of a game rectangle.
e2e_rect() {
    awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" -v s="$E2E_SCALE" -v ox="$E2E_OFF_X" -v oy="$E2E_OFF_Y" \
        'BEGIN { x0 = int(ox + x * s); y0 = int(oy + y * s); x1 = int(ox + (x + w) * s); y1 = int(oy + (y + h) * s);
                 printf "%dx%d+%d+%d", x1 - x0, y1 - y0, x0, y0 }'
}

# Mean colour "R G B" (0..255) of a game rectangle.
e2e_mean() {
    convert "$E2E_SHOT" -crop "$(e2e_rect "$1" "$2" "$3" "$4")" +repage \
        -format '%[fx:round(255*mean.r)] %[fx:round(255*mean.g)] %[fx:round(255*mean.b)]\n' info:
}

# The file of dat/ the game shows for NAME: the language's own where it has one (E2E_LANGUAGE,
# empty for German).
e2e_dat() {
    local own="$E2E_SOURCE/dat/lang/$E2E_LANGUAGE/$1"
    if [ -n "$E2E_LANGUAGE" ] && [ -f "$own" ]; then echo "$own"; else echo "$E2E_SOURCE/dat/$1"; fi
}

# What the game should show at (x, y) when it draws picture PIC of dat/ there (top-left corner
# on the point) over background BG ("back", "back4", "back3", or "none" for black): pure black
# is see-through, as in the game. PIC "nothing:WxH" stands for no picture. The result is scaled
# like the screen and kept for later calls; prints its path and the screen rectangle it covers.
e2e_expected() {
    local pic=$1 x=$2 y=$3 bg=$4 w h rect
    local out="$E2E_WORK/expected/${E2E_LANGUAGE:-de}-${pic//[:\/]/_}@$x,$y,$bg.ppm"
    if [ ! -f "$out" ]; then
        mkdir -p "$E2E_WORK/expected"
        local -a over=()
        if [[ $pic == nothing:* ]]; then
            w=${pic#nothing:}
            h=${w#*x}
            w=${w%x*}
        else
            read -r w h < <(identify -format '%w %h\n' "$(e2e_dat "$pic")")
            over=(\( "$(e2e_dat "$pic")" -alpha set -transparent black \) -composite)
        fi
        local -a under=(-size "${w}x${h}" xc:black)
        [ "$bg" != none ] && under=("$(e2e_dat "$bg.jpg")" -crop "${w}x${h}+${x}+${y}" +repage)
        rect=$(e2e_rect "$x" "$y" "$w" "$h")
        convert "${under[@]}" "${over[@]}" -alpha off -resize "${rect%%+*}!" "$out"
        echo "$rect" >"$out.rect"
    fi
    echo "$out $(cat "$out.rect")"
}

# Mean absolute difference (0 identical, 1 opposite) between the screen and what it should show,
# for each "PIC X Y BG" (the arguments of e2e_expected), one line each, in one run of convert.
e2e_errors() {
    local spec expected rect
    local -a parts=()
    for spec in "$@"; do
        # shellcheck disable=SC2086
        read -r expected rect < <(e2e_expected $spec)
        parts+=("(" -clone 0 -crop "$rect" +repage "$expected" -compose difference -composite ")")
    done
    convert "$E2E_SHOT" "${parts[@]}" -delete 0 -format '%[fx:mean]\n' info:
}

# Which of the candidates PIC... (all of one size) the screen shows at (x, y) over BG: prints
# the nearest one, or fails when even that one is far off.
e2e_picture_shown() {
    local x=$1 y=$2 bg=$3 pic
    shift 3
    local -a specs=()
    for pic in "$@"; do specs+=("$pic $x $y $bg"); done
    e2e_errors "${specs[@]}" | awk -v names="$*" '
        BEGIN { split(names, name, " ") }
        { if (NR == 1 || $1 < best) { best = $1; which = name[NR] } }
        END { if (best > 0.05) exit 1; print which }'
}

# Succeeds when picture WANT is the nearest of the candidates at (x, y) over BG.
e2e_shows() {
    local want=$1
    shift
    [ "$(e2e_picture_shown "$@")" = "$want" ]
}

# Main-menu rows: 1 continue, 2 new game, 3 high scores, 4 options, 5 help, 6 credits, 7 quit,
# each 300 x 30 with its top-left corner at (400, 100 + 50 * row).
e2e_row_picture=(- g_weiterspielen g_neues_spiel g_highscore g_optionen g_help g_credits g_ende)

# The main menu over background 1 with row N highlighted and every other row plain; the
# continue row is there only when PAUSED is "paused". Each row must look more like what it
# should show than like the other two choices (plain, highlighted, not there).
e2e_menu_with() {
    local n=$1 paused=${2:-} row y name
    local -a specs=() wants=()
    for row in 1 2 3 4 5 6 7; do
        name=${e2e_row_picture[$row]}
        y=$((100 + 50 * row))
        specs+=("$name.png 400 $y back" "${name}2.png 400 $y back" "nothing:300x30 400 $y back")
        if [ "$row" = 1 ] && [ "$paused" != paused ]; then
            wants+=(3)
        elif [ "$row" = "$n" ]; then
            wants+=(2)
        else
            wants+=(1)
        fi
    done
    e2e_errors "${specs[@]}" | awk -v wants="${wants[*]}" '
        BEGIN { split(wants, want, " ") }
        { row = int((NR - 1) / 3) + 1; k = (NR - 1) % 3 + 1; e[k] = $1
          if (k == 3) { w = want[row]; for (j = 1; j <= 3; j++) if (j != w && e[j] <= e[w]) bad = 1
                        if (e[w] > 0.05) bad = 1 } }
        END { exit bad }'
}

# The grey octagon in the middle: drawn in every pass of play and by no menu page. The patch
# lies below the game-over picture.
e2e_octagon_shown() {
    local r g b
    read -r r g b < <(e2e_mean 490 305 20 20)
    [ "$r" -gt 120 ] && [ "$r" -lt 220 ] && [ $((r - b)) -lt 20 ] && [ $((b - r)) -lt 20 ] && [ $((g - r)) -lt 20 ]
}

# The game-over page: the GAME OVER picture at (380, 250) and no play field.
e2e_game_over_page() {
    e2e_shows g_gameover.png 380 250 "$E2E_BACKGROUND" g_gameover.png nothing:250x50 && ! e2e_octagon_shown
}

# Letters for the slots "ARM:RING ..." (screen arm 1..8, ring) of the current screenshot:
# B blue, G green, R red, Y yellow, o another bright stone picture, . the sky (no stone).
# A 15 x 15 square at the slot's centre is read, which lies inside a stone even when it is drawn
# turned by 45 degrees. The stones carry a symbol in the middle, so the square is not averaged:
# each pixel is sorted by colour, and the letter is the colour that covers at least a sixth of
# the square, which a single star never does.
e2e_slot_letters() {
    local -a crops
    local n
    n=$(awk -v s="$E2E_SCALE" 'BEGIN { print int(15 * s) }')
    # shellcheck disable=SC2207
    crops=($(printf '%s\n' "$@" | awk -F: -v s="$E2E_SCALE" -v ox="$E2E_OFF_X" -v oy="$E2E_OFF_Y" -v n="$n" '{
        a = $1; r = $2; d = r - 1
        if (a == 1) { x = 500; y = 255 - 25 * d } else if (a == 2) { x = 532 + 18 * d; y = 268 - 18 * d }
        else if (a == 3) { x = 545 + 25 * d; y = 300 } else if (a == 4) { x = 532 + 18 * d; y = 330 + 18 * d }
        else if (a == 5) { x = 500; y = 345 + 25 * d } else if (a == 6) { x = 468 - 18 * d; y = 330 + 18 * d }
        else if (a == 7) { x = 455 - 25 * d; y = 300 } else { x = 468 - 18 * d; y = 268 - 18 * d }
        x0 = int(ox + x * s - n / 2); y0 = int(oy + y * s - n / 2)
        # The outermost slots lie at the screen edge: keep every square whole, or it comes out
        # smaller and the squares after it are read at the wrong place.
        if (y0 < oy) y0 = oy; if (y0 > oy + int(600 * s) - n) y0 = oy + int(600 * s) - n
        if (x0 < ox) x0 = ox; if (x0 > ox + int(800 * s) - n) x0 = ox + int(800 * s) - n
        printf "( -clone 0 -crop %dx%d+%d+%d +repage )\n", n, n, x0, y0 }'))
    convert "$E2E_SHOT" "${crops[@]}" -delete 0 -append -depth 8 txt:- |
        awk -v n="$n" -v slots="$#" '
        NR > 1 {
            split($1, xy, /[,:]/); k = int(xy[2] / n)
            gsub(/[()]/, "", $2); split($2, p, ","); r = p[1]; g = p[2]; b = p[3]
            hi = r; if (g > hi) hi = g; if (b > hi) hi = b
            if (b > 150 && r < 120 && g < 160 && b > g + 60) c = "B"
            else if (g > 140 && r < 140 && g > r + 50 && g > b + 40) c = "G"
            else if (r > 170 && g < 100 && b < 100) c = "R"
            else if (r > 170 && g > 150 && b < 120) c = "Y"
            else if (hi >= 150) c = "o"
            else c = "."
            count[k, c]++
        }
        END {
            least = n * n / 6
            for (k = 0; k < slots; k++) {
                best = "."; most = 0
                split("B G R Y", colours, " ")
                for (i = 1; i <= 4; i++) if (count[k, colours[i]] > most) { most = count[k, colours[i]]; best = colours[i] }
                if (most < least) best = (count[k, "B"] + count[k, "G"] + count[k, "R"] + count[k, "Y"] + count[k, "o"] >= least) ? "o" : "."
                printf "%s", best
            }
            printf "\n"
        }'
}

# Slots "ARM:RING" of one ring on all eight screen arms.
e2e_ring_slots() { local a; for a in 1 2 3 4 5 6 7 8; do printf '%s:%s ' "$a" "$1"; done; }

# The eight letters of one ring, screen arms 1..8.
e2e_ring() {
    # shellcheck disable=SC2046
    e2e_slot_letters $(e2e_ring_slots "$1")
}

# The whole field: rings 1..11 of eight letters each (screen arms 1..8), separated by blanks.
e2e_field() {
    local slots="" r
    for r in 1 2 3 4 5 6 7 8 9 10 11; do slots+="$(e2e_ring_slots "$r")"; done
    # shellcheck disable=SC2086
    e2e_slot_letters $slots | awk '{ for (r = 0; r < 11; r++) printf "%s%s", (r ? " " : ""), substr($0, 8 * r + 1, 8); printf "\n" }'
}

# Number of stones on rings FROM..TO of a field from e2e_field.
e2e_count_stones() {
    awk -v from="$2" -v to="$3" '{ n = 0; for (r = from; r <= to; r++) { s = $r; gsub(/\./, "", s); n += length(s) } print n }' <<<"$1"
}

# Horizontal extent "X0 X1" (game pixels, inclusive) of the white text pixels in a game
# rectangle, or "none". Pixels that are white in the background already (stars, the metal
# frame) do not count.
e2e_white_span() {
    local x=$1 y=$2 w=$3 h=$4 rect box
    rect=$(e2e_rect "$x" "$y" "$w" "$h")
    local background
    read -r background _ < <(e2e_expected "nothing:${w}x${h}" "$x" "$y" "$E2E_BACKGROUND")
    box=$(convert "$E2E_SHOT" -crop "$rect" +repage "$background" \
        -fx "(u.r > 0.9 && u.g > 0.9 && u.b > 0.9 && !(v.r > 0.9 && v.g > 0.9 && v.b > 0.9)) ? 1 : 0" \
        -bordercolor black -border 1 -format '%@' info: 2>/dev/null) || true
    awk -v box="$box" -v x="$x" -v s="$E2E_SCALE" 'BEGIN {
        split(box, f, /[x+]/); if (f[1] + 0 == 0) { print "none"; exit }
        printf "%d %d\n", x + int((f[3] - 1) / s), x + int((f[3] - 1 + f[1] - 1) / s) }'
}

# Succeeds when TEXT is drawn in the 8 x 16 font with its top-left corner at (x, y), judged by
# where its ink lies on that line: from within the first glyph cell that is not blank to within
# the last one, and nothing beyond. An empty or blank TEXT must leave the line without ink.
e2e_text_line_at() {
    local x=$1 y=$2 text=$3 span body lead
    body="${text#"${text%%[! ]*}"}"
    lead=$((${#text} - ${#body}))
    body="${body%"${body##*[! ]}"}"
    span=$(e2e_white_span $((x - 16)) "$y" $((8 * ${#text} + 48)) 16)
    if [ -z "$body" ]; then
        [ "$span" = none ]
        return
    fi
    [ "$span" != none ] || return 1
    local x0=${span% *} x1=${span#* } first=$((x + 8 * lead)) last=$((x + 8 * (lead + ${#body})))
    [ "$x0" -ge "$first" ] && [ "$x0" -le $((first + 3)) ] && [ "$x1" -ge $((last - 4)) ] && [ "$x1" -lt "$last" ]
}

# Saves the current screenshot's game rectangle under NAME, for e2e_unchanged.
e2e_save_region() {
    convert "$E2E_SHOT" -crop "$(e2e_rect "$2" "$3" "$4" "$5")" +repage "$E2E_WORK/region-$1.ppm"
}

# Succeeds when the game rectangle looks exactly as it did when saved under NAME.
e2e_unchanged() {
    convert "$E2E_SHOT" -crop "$(e2e_rect "$2" "$3" "$4" "$5")" +repage "$E2E_WORK/region-now.ppm"
    [ "$(compare -metric AE "$E2E_WORK/region-now.ppm" "$E2E_WORK/region-$1.ppm" null: 2>&1)" = 0 ]
}
