#!/usr/bin/env bash
# Keeps the layers of vxgrid/ apart, in two checks:
#  1. Includes: a source file of one layer includes no header of a layer above it; layers on one
#     rung may not include each other either. The data-source drivers (sources/NAME/) rank with
#     sources/: each may include what sources/ shares, but no other driver.
#  2. Symbols (given the layers' libraries): every symbol that a layer's objects use and another
#     layer's library defines must come from a library the layer links, directly or through the
#     ones below it. A call upward or sideways (a member of a class defined in a higher folder,
#     reached through a pointer without an include) fails here, as it would fail to link. And
#     only the grid's library defines the grid's out-of-line members.
# usage: layering.sh VXGRID_DIR [NAME=LIBRARY=DEP,DEP... ...]
set -u
root=${1:?usage: layering.sh VXGRID_DIR [NAME=LIBRARY=DEPS ...]}
shift
rank() {
  case "$1" in
    platform) echo 0 ;; model|formats|sources) echo 1 ;; render|request) echo 2 ;;
    ops|drivers) echo 3 ;; persist) echo 4 ;;
    grid) echo 5 ;; *) echo 9 ;;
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

if [ $# -gt 0 ]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  declare -A lib deps
  names=()
  for arg in "$@"; do
    name=${arg%%=*}
    rest=${arg#*=}
    lib[$name]=${rest%%=*}
    deps[$name]=${rest#*=}
    names+=("$name")
    if [ ! -f "${lib[$name]}" ]; then
      echo "no library for layer $name: ${lib[$name]}"; exit 1
    fi
    # Symbols the library defines (global, strong or weak), and those its objects use, with the
    # object that uses each.
    nm -A -P --defined-only "${lib[$name]}" 2>/dev/null |
      awk '$3 ~ /^[TDBRVWuiS]$/ {print $2}' | sort -u >"$tmp/def.${name//\//_}"
    # Type information (_ZTI, _ZTS) is left out: the sanitizer build's checks of member calls
    # name the type info of every class they call through, which is no call into its layer.
    nm -A -P --undefined-only "${lib[$name]}" 2>/dev/null |
      awk '$2 !~ /^_ZT[IS]/ {obj=$1; sub(/^.*\[/, "", obj); sub(/\]:$/, "", obj); print $2, obj}' |
      sort -u >"$tmp/use.${name//\//_}"
  done
  # closure NAME: the layer and every layer below it that it links.
  closure() {
    local todo=("$1") seen=" " n d
    while [ ${#todo[@]} -gt 0 ]; do
      n=${todo[0]}
      todo=("${todo[@]:1}")
      case "$seen" in *" $n "*) continue ;; esac
      seen="$seen$n "
      IFS=, read -ra ds <<<"${deps[$n]:-}"
      for d in "${ds[@]}"; do [ -n "$d" ] && todo+=("$d"); done
    done
    echo "$seen"
  }
  for name in "${names[@]}"; do
    reach=$(closure "$name")
    cut -d' ' -f1 "$tmp/use.${name//\//_}" | sort -u >"$tmp/want"
    # What the linked layers define.
    : >"$tmp/have"
    for n in $reach; do cat "$tmp/def.${n//\//_}" >>"$tmp/have"; done
    sort -u -o "$tmp/have" "$tmp/have"
    comm -23 "$tmp/want" "$tmp/have" >"$tmp/missing"
    for other in "${names[@]}"; do
      case "$reach" in *" $other "*) continue ;; esac
      comm -12 "$tmp/missing" "$tmp/def.${other//\//_}" | while read -r sym; do
        user=$(awk -v s="$sym" '$1 == s {print $2; exit}' "$tmp/use.${name//\//_}")
        echo "call across layers: $name ($user) uses $(c++filt "$sym"), defined in $other"
      done >>"$tmp/calls"
    done
  done
  # The grid's out-of-line members are defined by the grid's library alone (its inline ones are
  # emitted as weak symbols wherever they are used, and are not looked at).
  for name in "${names[@]}"; do
    [ "$name" = grid ] && continue
    nm -A -P --defined-only "${lib[$name]}" 2>/dev/null | awk '$3 == "T" && $2 ~ /^_ZN[KVRO]*2vx11TVXHTMLGrid/ {print $2}' |
      while read -r sym; do echo "grid member outside vxgrid/grid: $(c++filt "$sym") in $name"; done >>"$tmp/calls"
  done
  if [ -s "$tmp/calls" ]; then
    cat "$tmp/calls"
    bad=1
  fi
fi
[ $bad -eq 0 ] && echo "layering ok"
exit $bad
