#!/usr/bin/env bash
# run_bounded.sh TARGET SEEDS ARTEFACTS [libFuzzer options…]: one bounded, repeatable run of
# a fuzz target. It starts from the seeds alone, in a fresh folder of its own, so that
# one run's finds cannot change the next; a crashing input is kept in ARTEFACTS.
set -euo pipefail
target=$1 seeds=$2 artefacts=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$artefacts"
"$target" -artifact_prefix="$artefacts/" "$@" "$work" "$seeds"
