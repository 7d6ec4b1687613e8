#!/usr/bin/env bash
# Checks that every image the grid's HTML refers to is in images/gif/ as a GIF of the size its markup gives.
#
# Usage: images/check.sh [DIR]   (DIR defaults to images/gif; needs ImageMagick's `identify`)
# Exits 0 when all images are present and right, 1 otherwise.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
DIR=${1:-$HERE/gif}

if ! command -v identify >/dev/null; then
    echo "check.sh: ImageMagick's identify is missing (apt-get install imagemagick)" >&2
    exit 1
fi

# name, width, height: the 37 files the page preloads, in that order, then the buttons of sorting
# by several columns (not preloaded). Where the markup stretches an
# image (the bevel lines), or gives it no size at all (GPage, GResult, Graph), the size is our choice.
EXPECTED='GAddRow.gif 24 24
GAsc.gif 16 12
GAscA.gif 16 12
GBevel.gif 8 9
GBevelV.gif 24 8
GCancel.gif 24 24
GCheck.gif 24 24
GCheckOff.gif 24 24
GCheckOn.gif 24 24
GCurrent.gif 12 12
GDelRow.gif 24 24
GDesc.gif 16 12
GDescA.gif 16 12
GFalse.gif 12 12
GFirstPage.gif 24 24
GResult.gif 24 24
Graph.gif 24 24
GLastPage.gif 24 24
GNextPage.gif 24 24
GNone.gif 12 12
GOk.gif 24 24
GPage.gif 24 24
GPrevPage.gif 24 24
GPrint.gif 24 24
GRestoreSort.gif 24 24
GSA.gif 24 24
GSaveAs.gif 24 24
GSortOff.gif 24 24
GSortOn.gif 24 24
GSum.gif 24 24
Gt.gif 2 2
GTab.gif 82 23
GTrue.gif 12 12
GUbar.gif 96 24
GUbarR.gif 96 24
GUpdate.gif 24 24
Gw.gif 2 36
GThenAsc.gif 16 12
GThenDesc.gif 16 12
GSortDrop.gif 16 12'

passed=0
failed=0
while read -r name width height; do
    file=$DIR/$name
    if [ ! -f "$file" ]; then
        echo "FAIL $name: missing"
        failed=$((failed + 1))
        continue
    fi
    # %m is the format, %w x %h the size of the first (only) frame.
    got=$(identify -format '%m %w %h\n' "$file" 2>/dev/null | head -n 1 || true)
    if [ "$got" != "GIF $width $height" ]; then
        echo "FAIL $name: expected GIF ${width}x${height}, found '${got:-unreadable}'"
        failed=$((failed + 1))
    else
        passed=$((passed + 1))
    fi
done <<<"$EXPECTED"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
