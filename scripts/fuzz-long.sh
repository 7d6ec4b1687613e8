#!/usr/bin/env bash
# The long fuzz run: every target (or those named) for N executions each, one after the other,
# at low priority: fuzz-long.sh [N] [TARGET...]; N defaults to 10 million. Figures and findings as
# scripts/fuzz.sh reports them; each target's log is build-fuzz/findings/TARGET.log.
set -uo pipefail
runs=${1:-10000000}
[ $# -gt 0 ] && shift
exec nice -n 10 bash "$(dirname "$0")/fuzz.sh" --runs "$runs" "$@"
