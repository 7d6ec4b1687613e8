#!/usr/bin/env bash
# Fails when a source file of one layer includes a header of a layer above it.
# Order, lowest first; layers on one rung may not include each other either.
# The data-source drivers (sources/NAME/) rank with sources/: each may include what sources/
# shares, but no other driver.
set -u
root=${1:?usage: layering.sh VXGRID_DIR}
rank() {
  case "$1" in
    platform) echo 0 ;; model|formats|sources) echo 1 ;; render|request) echo 2 ;;
    data|text|ops|edit) echo 3 ;; persist) echo 4 ;; *) echo 9 ;;
  esac
}
bad=0
for dir in "$root"/*/ "$root"/sources/*/; do
  [ -d "$dir" ] || continue
  rel=${dir#"$root"/}
  rel=${rel%/}
  layer=${rel%%/*}
  driver=
  [ "$rel" != "$layer" ] && driver=${rel#*/}
  mine=$(rank "$layer")
  while IFS= read -r hit; do
    file=${hit%%:*}
    inc=$(sed -E 's/.*#include "vxgrid\/([a-z]+)\/.*/\1/' <<<"$hit")
    if [ "$inc" = sources ]; then
      # A header of one driver: only that driver's own files include it.
      incdriver=$(sed -nE 's/.*#include "vxgrid\/sources\/([a-z]+)\/.*/\1/p' <<<"$hit")
      if [ -n "$incdriver" ] && [ "$incdriver" != "$driver" ]; then
        echo "driver include: $file includes vxgrid/sources/$incdriver/ (layer $rel)"; bad=1
      fi
    fi
    [ "$inc" = "$layer" ] && continue
    theirs=$(rank "$inc")
    if [ "$theirs" -ge "$mine" ]; then
      echo "upward include: $file includes vxgrid/$inc/ (layer $rel)"; bad=1
    fi
  done < <(grep -Hn '#include "vxgrid/[a-z]*/' "$dir"*.h "$dir"*.cpp 2>/dev/null)
  {
    # The chief headers sit above every layer; no layer includes them.
    if grep -Hn '#include "vxgrid/VX' "$dir"*.h "$dir"*.cpp 2>/dev/null; then bad=1; fi
  }
done
[ $bad -eq 0 ] && echo "layering ok"
exit $bad
