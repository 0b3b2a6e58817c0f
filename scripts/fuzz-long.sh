#!/usr/bin/env bash
# Fuzzes every parser of outside bytes for as long as asked, on demand (not in the tests):
#   bash scripts/fuzz-long.sh [SECONDS_PER_TARGET] [TARGET…]
# Targets: reply_head url reply_fields int_conversion ini_text command_line (all when none
# is named). What a target finds is kept in build/fuzz/long/<target> for the next run;
# a crashing input lands in build/fuzz/crashes/<target>/ and becomes a unit test's case.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(reply_head url reply_fields int_conversion ini_text command_line)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
status=0
for name in "${targets[@]}"; do
  corpus=build/fuzz/long/$name crashes=build/fuzz/crashes/$name
  mkdir -p "$corpus" "$crashes"
  echo "== $name: $seconds s"
  build/fuzz/tests/fuzz/fuzz_"$name" -max_total_time="$seconds" -max_len=4096 -timeout=5 \
    -rss_limit_mb=1024 -artifact_prefix="$crashes/" "$corpus" tests/fuzz/corpus/"$name" ||
    status=1
done
exit $status
