#!/usr/bin/env bash
# Draws every image the grid's HTML refers to, from the pixel maps in this file, into images/gif/.
#
# How a picture is made:
#   1. ensure_imagemagick installs ImageMagick when the real `convert` is missing.
#   2. Each picture is a pixel map: one text row per pixel row, one palette letter per pixel (PALETTE).
#   3. Toolbar buttons share one raised 24x24 frame (frame24); `button NAME` lays a 16x16 glyph on it.
#      Sort buttons share a 16x12 frame, raised when idle and pressed when active (sort_button).
#   4. `emit NAME` checks the map (equal row widths, known letters), wraps it as XPM with the shared
#      palette and has `convert` write NAME as a GIF. "." is transparent.
# Every size here is the WIDTH/HEIGHT the grid's markup gives the image, so browsers never scale them.
#
# Usage: images/generate.sh [--out DIR] [--case-alias]
#   --out DIR       write the GIFs into DIR instead of images/gif
#   --case-alias    also write GTab.Gif: the error box asks for that spelling, which a server with
#                   case-sensitive paths will not find as GTab.gif (do not commit it: two names that
#                   differ only in case break checkouts on case-insensitive file systems)
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
OUT=$HERE/gif
CASE_ALIAS=0
while [ $# -gt 0 ]; do
    case $1 in
        --out) OUT=${2:?--out needs a directory}; shift 2 ;;
        --case-alias) CASE_ALIAS=1; shift ;;
        -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        *) echo "generate.sh: unknown option $1" >&2; exit 2 ;;
    esac
done

ensure_imagemagick() {
    # A `convert` that is not ImageMagick (or no `identify`) means the package is not installed.
    if convert -version 2>/dev/null | grep -q ImageMagick && command -v identify >/dev/null; then
        return
    fi
    echo "generate.sh: installing ImageMagick" >&2
    local sudo=
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq imagemagick >/dev/null
}

# One palette for every picture. The greys are the grid's own bevel shades of its default
# background D4D0C8 (+47, -32, -80), so the buttons sit in the toolbars without a seam.
PALETTE='. c None
k c #404040
w c #FFFFFF
h c #FFFFF7
f c #ECE9E3
g c #D4D0C8
s c #B4B0A8
d c #848078
b c #2A5CAA
l c #C4D8F2
G c #3A9A3A
r c #CC2A2A
R c #FF0000
y c #F2C94C
o c #E8927C
t c #E8CDA0'
PALETTE_LETTERS=$(printf '%s\n' "$PALETTE" | cut -c1 | tr -d '\n')

emit() { # NAME < pixel map
    local name=$1 map w h
    map=$(cat)
    h=$(printf '%s\n' "$map" | wc -l)
    w=$(printf '%s\n' "$map" | head -n 1 | awk '{ print length($0) }')
    printf '%s\n' "$map" | awk -v w="$w" -v name="$name" -v letters="$PALETTE_LETTERS" '
        length($0) != w { printf "%s: row %d is %d wide, not %d\n", name, NR - 1, length($0), w > "/dev/stderr"; bad = 1 }
        { for (i = 1; i <= length($0); i++) if (index(letters, substr($0, i, 1)) == 0) {
              printf "%s: row %d has unknown letter %s\n", name, NR - 1, substr($0, i, 1) > "/dev/stderr"; bad = 1 } }
        END { exit bad }'
    {
        echo '/* XPM */'
        echo 'static char *image[] = {'
        printf '"%d %d %d 1",\n' "$w" "$h" "$(printf '%s\n' "$PALETTE" | wc -l)"
        printf '%s\n' "$PALETTE" | sed 's/.*/"&",/'
        printf '%s\n' "$map" | sed 's/.*/"&",/'
        echo '};'
    } | convert xpm:- "GIF:$OUT/$name"
}

overlay() { # X Y BASE < glyph: the glyph drawn on BASE at column X, row Y; "." keeps the base
    BASE=$3 awk -v ox="$1" -v oy="$2" '
        { g[NR] = $0 }
        END {
            n = split(ENVIRON["BASE"], base, "\n")
            for (i = 1; i <= n; i++) {
                line = base[i]
                if ((i - oy) in g) {
                    row = g[i - oy]
                    for (j = 1; j <= length(row); j++) {
                        c = substr(row, j, 1)
                        if (c != ".") line = substr(line, 1, ox + j - 1) c substr(line, ox + j + 1)
                    }
                }
                print line
            }
        }'
}

sized() { # W H WHAT < map: passes the map on, or fails when it is not W x H
    awk -v w="$1" -v h="$2" -v what="$3" '
        { print } length($0) != w { bad = 1 }
        END { if (bad || NR != h) { printf "%s: not %dx%d\n", what, w, h > "/dev/stderr"; exit 1 } }'
}

hflip() { awk '{ s = ""; for (i = length($0); i > 0; i--) s = s substr($0, i, 1); print s }'; }
vflip() { tac; }
repeat() { # TEXT COUNT
    local i; for ((i = 0; i < $2; i++)); do printf '%s' "$1"; done
}

# The raised toolbar button: dark outline with cut corners, light top-left edge, shadowed
# bottom-right edge, light face. Glyph area is the inner 20x20; 16x16 glyphs go at (4,4).
frame24() {
    local edge face
    edge=".$(repeat k 22)."
    face="kh$(repeat f 20)sk"
    echo "$edge"
    echo "k$(repeat h 21)sk"
    for ((i = 0; i < 20; i++)); do echo "$face"; done
    echo "kh$(repeat s 21)k"
    echo "$edge"
}
FRAME24=$(frame24)
button() { sized 16 16 "$1 glyph" | overlay 4 4 "$FRAME24" | emit "$1"; }   # NAME < 16x16 glyph

# The 16x12 column sort buttons: raised and light when idle, pressed and blue when active.
sort_frame() { # idle|active
    local edge
    edge=".$(repeat k 14)."
    echo "$edge"
    if [ "$1" = idle ]; then
        echo "k$(repeat h 14)k"
        for ((i = 0; i < 8; i++)); do echo "kh$(repeat f 12)sk"; done
        echo "kh$(repeat s 13)k"
    else
        echo "k$(repeat s 14)k"
        for ((i = 0; i < 8; i++)); do echo "ks$(repeat l 12)hk"; done
        echo "ks$(repeat h 13)k"
    fi
    echo "$edge"
}
sort_button() { sized 16 12 "$1 glyph" | overlay 0 0 "$(sort_frame "$2")" | emit "$1"; }   # NAME idle|active < 16x12 glyph

# ---------------------------------------------------------------- glyphs

# Paging arrows: "next" and "last" are drawn, "previous" and "first" are their mirror images.
NEXT='................
.....k..........
.....kk.........
.....kbk........
.....kbbk.......
.....kbbbk......
.....kbbbbk.....
.....kbbbbbk....
.....kbbbbk.....
.....kbbbk......
.....kbbk.......
.....kbk........
.....kk.........
.....k..........
................
................'

LAST='................
..k.......kkk...
..kk......kbk...
..kbk.....kbk...
..kbbk....kbk...
..kbbbk...kbk...
..kbbbbk..kbk...
..kbbbbbk.kbk...
..kbbbbk..kbk...
..kbbbk...kbk...
..kbbk....kbk...
..kbk.....kbk...
..kk......kbk...
..k.......kkk...
................
................'

# Go to the page typed in the page box.
OK_TICK='................
................
.............kk.
............kGGk
...........kGGk.
..........kGGk..
.kk......kGGk...
kGGk....kGGk....
kGGGk..kGGk.....
.kGGGkkGGk......
..kGGGGGk.......
...kGGGk........
....kGk.........
.....k..........
................
................'

# Edit bar: cancel (drop the new record or the sum row), add and delete a record, write the edits.
CROSS='................
................
..kk.......kk...
.krrk.....krrk..
.krrrk...krrrk..
..krrrk.krrrk...
...krrrkrrrk....
....krrrrrk.....
.....krrrk......
....krrrrrk.....
...krrrkrrrk....
..krrrk.krrrk...
.krrrk...krrrk..
.krrk.....krrk..
..kk.......kk...
................'

PLUS='................
................
......kkkk......
......kGGk......
......kGGk......
......kGGk......
..kkkkkGGkkkkk..
..kGGGGGGGGGGk..
..kGGGGGGGGGGk..
..kkkkkGGkkkkk..
......kGGk......
......kGGk......
......kGGk......
......kkkk......
................
................'

MINUS='................
................
................
................
................
................
..kkkkkkkkkkkk..
..krrrrrrrrrrk..
..krrrrrrrrrrk..
..kkkkkkkkkkkk..
................
................
................
................
................
................'

PENCIL='................
............kk..
...........kook.
..........kooook
.........kdkook.
........kyydkk..
.......kyyyyk...
......kyyyyk....
.....kyyyyk.....
....kyyyyk......
...ktyyyk.......
...kttyk........
..kdttk.........
..kdkk..........
..kk............
................'

# Save the data as a file, print the page, sum and average rows.
DISK='................
.kkkkkkkkkkkkk..
.kbkwwwwwwwwkbk.
.kbkwwwwwwwwkbk.
.kbkwddddddwkbk.
.kbkwwwwwwwwkbk.
.kbkwddddddwkbk.
.kbkwwwwwwwwkbk.
.kbbkkkkkkkkbbk.
.kbbbbbbbbbbbbk.
.kbbggggggggbbk.
.kbbgggkkgggbbk.
.kbbgggkkgggbbk.
.kbbggggggggbbk.
.kkkkkkkkkkkkkk.
................'

PRINTER='................
....kkkkkkkk....
....kwwwwwwk....
....kwddddwk....
....kwwwwwwk....
..kkkkkkkkkkkk..
.kggggggggggggk.
.kgggggggggGGgk.
.kggggggggggggk.
.kssssssssssssk.
.kkkkkkkkkkkkkk.
...kwwwwwwwwk...
...kwddddddwk...
...kwwwwwwwwk...
...kkkkkkkkkk...
................'

SIGMA='................
................
..kkkkkkkkkkk...
..kkkkkkkkkkk...
..kk.......kk...
...kk...........
....kk..........
.....kk.........
......kk........
.....kk.........
....kk..........
...kk...........
..kk.......kk...
..kkkkkkkkkkk...
..kkkkkkkkkkk...
................'

MEAN='................
................
...kkkkkkkkkk...
...kkkkkkkkkk...
................
................
...kk......kk...
....kk....kk....
.....kk..kk.....
......kkkk......
......kkkk......
.....kk..kk.....
....kk....kk....
...kk......kk...
................
................'

# Pictures the page preloads but no button uses: a chart, a table with its total row, a page.
GRAPH='................
.k..............
.k.........kkkk.
.k.........kbbk.
.k.........kbbk.
.k......kkkkbbk.
.k......krrkbbk.
.k......krrkbbk.
.k...kkkkrrkbbk.
.k...kGGkrrkbbk.
.k...kGGkrrkbbk.
.k...kGGkrrkbbk.
.k...kGGkrrkbbk.
.kkkkkkkkkkkkkkk
.k..............
................'

RESULT='................
kkkkkkkkkkkkkkkk
kwwwwwwwwwwwwwwk
kwwwwwwwdddddwwk
kwwwwwwwwwwwwwwk
kwwwwwwwwddddwwk
kwwwwwwwwwwwwwwk
kwwwwwwddddddwwk
kwwwwwwwwwwwwwwk
kkkkkkkkkkkkkkkk
kwwwwwwwwwwwwwwk
kkkkkkkkkkkkkkkk
kllllllllllllllk
kllllllbbbbbbllk
kllllllllllllllk
kkkkkkkkkkkkkkkk'

PAGE='................
..kkkkkkkkk.....
..kwwwwwwwkk....
..kwwwwwwwkwk...
..kwddddwwkkkk..
..kwwwwwwwwwwk..
..kwddddddddwk..
..kwwwwwwwwwwk..
..kwddddddddwk..
..kwwwwwwwwwwk..
..kwddddddddwk..
..kwwwwwwwwwwk..
..kwddddddwwwk..
..kwwwwwwwwwwk..
..kkkkkkkkkkkk..
................'

# Sort switch of the vertical toolbar: the ascending/descending pair, shown or struck out.
SORT_PAIR='................
.......k........
......kbk.......
.....kbbbk......
....kbbbbbk.....
...kbbbbbbbk....
...kkkkkkkkk....
................
................
...kkkkkkkkk....
...kbbbbbbbk....
....kbbbbbk.....
.....kbbbk......
......kbk.......
.......k........
................'

SORT_PAIR_OFF='................
.......d......rr
......dwd....rr.
.....dwwwd..rr..
....dwwwwwdrr...
...dwwwwwwrr....
...dddddddrd....
.........rr.....
........rr......
...ddddrrdddd...
...dwwrrwwwd....
....drrwwwd.....
...rrdwwwd......
..rr..dwd.......
.rr....d........
rr..............'

# Clear sorting: a turn-back arrow, "return to the order of the data".
RESTORE='................
...k............
..kk............
.kbkkkkkkkk.....
kbbbbbbbbbbkk...
kbbbbbbbbbbbbk..
.kbkkkkkkkkbbbk.
..kk......kkbbk.
...k.......kbbk.
...........kbbk.
..........kkbbk.
....kkkkkkbbbk..
....kbbbbbbbk...
....kbbbbbkk....
....kkkkkk......
................'

# Column selection: a ticked box (start selecting), a table with one column left out and a
# tick (show the ticked columns), the whole table (show all columns).
BOX_TICK='................
................
..kkkkkkkkkkkk..
..kwwwwwwwwwwk..
..kwwwwwwwwkwk..
..kwwwwwwwkkwk..
..kwwwwwwkkkwk..
..kwkwwwkkkwwk..
..kwkkwkkkwwwk..
..kwkkkkkwwwwk..
..kwwkkkwwwwwk..
..kwwwkwwwwwwk..
..kwwwwwwwwwwk..
..kkkkkkkkkkkk..
................
................'

TABLE_ALL='................
................
kkkkkkkkkkkkkkkk
kbbbbkbbbbkbbbbk
kbbbbkbbbbkbbbbk
kkkkkkkkkkkkkkkk
kwwwwkwwwwkwwwwk
kwddwkwddwkwddwk
kwwwwkwwwwkwwwwk
kwddwkwddwkwddwk
kwwwwkwwwwkwwwwk
kwddwkwddwkwddwk
kwwwwkwwwwkwwwwk
kkkkkkkkkkkkkkkk
................
................'

TABLE_PICKED='................
................
kkkkkk....kkkkkk
kbbbbk....kbbbbk
kbbbbk....kbbbbk
kkkkkk....kkkkkk
kwwwwk....kwwwwk
kwddwk....kwddwk
kwwwwk....kwwwwk
kwddwk.......kk.
kwwwwk......kGGk
kwddwk.kk..kGGk.
kwwwwkkGGkkGGk..
kkkkkk.kGGGGk...
........kGGk....
.........kk.....'

# ---------------------------------------------------------------- small pictures

# Sort buttons: an outlined triangle when idle, a filled one on a pressed blue button when active.
asc_glyph() { # FILL
    printf '%s\n' \
        '................' '................' '................' \
        ".......k........" "......k${1}k......." ".....k${1}${1}${1}k......" \
        "....k${1}${1}${1}${1}${1}k....." '...kkkkkkkkk....' \
        '................' '................' '................' '................'
}

# "Then by" (sorting by several columns): the ascending arrow with a small green plus before it.
then_glyph() {
    printf '%s\n' \
        '................' '................' '................' \
        '.........k......' '...G....kwk.....' '..GGG..kwwwk....' '...G..kwwwwwk...' '.....kkkkkkkkk..' \
        '................' '................' '................' '................'
}
# Dropping a column from the sort keys: a small red cross.
drop_glyph() {
    printf '%s\n' \
        '................' '................' '................' \
        '.....r....r.....' '......r..r......' '.......rr.......' '.......rr.......' '......r..r......' \
        '.....r....r.....' '................' '................' '................'
}

# Record marker: a filled arrow on the current record, a pale one (a go-to button) elsewhere.
record_arrow() { # OUTLINE FILL
    local o=$1 f=$2
    printf '%s\n' \
        '............' \
        "....${o}......." \
        "....${o}${o}......" \
        "....${o}${f}${o}....." \
        "....${o}${f}${f}${o}...." \
        "....${o}${f}${f}${f}${o}..." \
        "....${o}${f}${f}${f}${o}..." \
        "....${o}${f}${f}${o}...." \
        "....${o}${f}${o}....." \
        "....${o}${o}......" \
        "....${o}......." \
        '............'
}

# Boolean cells that cannot be edited: a ticked box for true, an empty one for false.
CHECKBOX_OFF='kkkkkkkkkkkk
kwwwwwwwwwwk
kwwwwwwwwwwk
kwwwwwwwwwwk
kwwwwwwwwwwk
kwwwwwwwwwwk
kwwwwwwwwwwk
kwwwwwwwwwwk
kwwwwwwwwwwk
kwwwwwwwwwwk
kwwwwwwwwwwk
kkkkkkkkkkkk'

CHECKBOX_ON='kkkkkkkkkkkk
kwwwwwwwwwwk
kwwwwwwwwwwk
kwwwwwwwkwwk
kwwwwwwkkwwk
kwkwwwkkkwwk
kwkkwkkkwwwk
kwkkkkkwwwwk
kwwkkkwwwwwk
kwwwkwwwwwwk
kwwwwwwwwwwk
kkkkkkkkkkkk'

# ---------------------------------------------------------------- wide pictures

# A 5x7 pixel font, just the letters the error tab needs.
letter() {
    case $1 in
        E) printf '%s\n' wwwww w.... w.... wwww. w.... w.... wwwww ;;
        R) printf '%s\n' wwww. w...w w...w wwww. w.w.. w..w. w...w ;;
        O) printf '%s\n' .www. w...w w...w w...w w...w w...w .www. ;;
    esac
}

# The error box's tab: red like the message box, a warning sign and the word ERROR.
error_tab() {
    local W=82 H=23 map
    map=$(awk -v W=$W -v H=$H 'BEGIN {
        for (r = 0; r < H; r++) {
            right = 62 + int(r * 19 / (H - 1))          # slanted right edge
            left = (r == 0) ? 2 : (r == 1) ? 1 : 0       # rounded top-left corner
            if (r == 0) right -= 2; else if (r == 1) right -= 1
            line = ""
            for (c = 0; c < W; c++) {
                if (c < left || c > right) ch = "."
                else if (r == 0 || r == H - 1 || c == left || c == right) ch = "k"
                else ch = "R"
                line = line ch
            }
            print line
        }
    }')
    map=$(printf '%s\n' '......k......' '.....kyk.....' '.....kyk.....' '....kyyyk....' \
        '....kykyk....' '...kyykyyk...' '...kyykyyk...' '..kyyykyyyk..' '..kyyyyyyyk..' \
        '.kyyyykyyyyk.' '.kyyyyyyyyyk.' 'kkkkkkkkkkkkk' | overlay 6 5 "$map")
    local x=23 ch
    for ch in E R R O R; do
        map=$(letter $ch | overlay $x 8 "$map")
        x=$((x + 6))
    done
    printf '%s\n' "$map"
}

# The left end of the edit bar: a raised rail with a grip, a pencil and a groove that runs on to
# the buttons beside it (its right end is open). The right end is its mirror image.
edit_bar() {
    local map
    map=$(awk 'BEGIN {
        for (r = 0; r < 24; r++) {
            line = ""
            for (c = 0; c < 96; c++) {
                left = (r == 2 || r == 21) ? 2 : (r == 3 || r == 20) ? 1 : 0
                if (r < 2 || r > 21 || c < left) ch = "."
                else if (r == 2 || r == 21 || c == left) ch = "k"
                else if (r == 3 || (c == left + 1 && r < 20)) ch = "h"
                else if (r == 20) ch = "s"
                else ch = "f"
                line = line ch
            }
            print line
        }
    }')
    # grip: two raised ridges
    map=$(for r in $(seq 6 17); do echo '....hd.hd'; done | overlay 0 6 "$map")
    map=$(printf '%s\n' "$PENCIL" | overlay 12 4 "$map")
    map=$( { repeat d 64; echo; repeat h 64; echo; } | overlay 32 11 "$map")
    printf '%s\n' "$map"
}

# ---------------------------------------------------------------- output

ensure_imagemagick
mkdir -p "$OUT"

# Paging toolbar
button GFirstPage.gif <<<"$(hflip <<<"$LAST")"
button GPrevPage.gif <<<"$(hflip <<<"$NEXT")"
button GNextPage.gif <<<"$NEXT"
button GLastPage.gif <<<"$LAST"
button GOk.gif <<<"$OK_TICK"
button GSaveAs.gif <<<"$DISK"
button GPrint.gif <<<"$PRINTER"
button GSum.gif <<<"$SIGMA"
button GSA.gif <<<"$MEAN"
button Graph.gif <<<"$GRAPH"
button GResult.gif <<<"$RESULT"
button GPage.gif <<<"$PAGE"

# Vertical toolbar
button GSortOn.gif <<<"$SORT_PAIR"
button GSortOff.gif <<<"$SORT_PAIR_OFF"
button GRestoreSort.gif <<<"$RESTORE"
button GCheckOn.gif <<<"$BOX_TICK"
button GCheck.gif <<<"$TABLE_PICKED"
button GCheckOff.gif <<<"$TABLE_ALL"

# Edit bar
button GAddRow.gif <<<"$PLUS"
button GDelRow.gif <<<"$MINUS"
button GUpdate.gif <<<"$PENCIL"
button GCancel.gif <<<"$CROSS"
edit_bar | emit GUbar.gif
edit_bar | hflip | emit GUbarR.gif

# Column captions
asc_glyph w | sort_button GAsc.gif idle
asc_glyph b | sort_button GAscA.gif active
asc_glyph w | vflip | sort_button GDesc.gif idle
asc_glyph b | vflip | sort_button GDescA.gif active
then_glyph | sort_button GThenAsc.gif idle
then_glyph | vflip | sort_button GThenDesc.gif idle
drop_glyph | sort_button GSortDrop.gif idle

# Cells
record_arrow k b | emit GCurrent.gif
record_arrow d f | emit GNone.gif
emit GTrue.gif <<<"$CHECKBOX_ON"
emit GFalse.gif <<<"$CHECKBOX_OFF"

# Bevels, spacer and error box
emit GBevel.gif <<<"$(for r in g g g g d h g g g; do repeat $r 8; echo; done)"
emit GBevelV.gif <<<"$(for r in $(seq 8); do echo "h$(repeat g 21)sd"; done)"
emit Gt.gif <<<"$(printf '%s\n' .. ..)"
error_tab | emit GTab.gif
emit Gw.gif <<<"$(for r in $(seq 36); do echo kR; done)"

if [ "$CASE_ALIAS" = 1 ]; then
    cp "$OUT/GTab.gif" "$OUT/GTab.Gif"
fi
echo "generate.sh: wrote $(find "$OUT" -maxdepth 1 -name '*.gif' | wc -l) images to $OUT"
