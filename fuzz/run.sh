#!/usr/bin/env bash
# Runs every fuzz target (or those named) for SECONDS each over its seeds:
#   fuzz/run.sh [SECONDS] [TARGET...]
# Crashes land in build/fuzz/findings/TARGET/.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"; shift || true
bin="$top/build/fuzz/fuzz"
"$top/fuzz/make_seeds.sh" >/dev/null
targets=("$@")
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < <(cd "$bin" && ls fuzz_* 2>/dev/null)
status=0
for target in "${targets[@]}"; do
  case "$target" in
    *regex*) seeds=regex ;;
    *dot*|*graphviz*) seeds=dot ;;
    *) seeds=xml ;;
  esac
  dict=""
  for candidate in "$top/fuzz/${target#fuzz_}.dict" "$top/fuzz/$seeds.dict"; do
    [ -f "$candidate" ] && { dict="-dict=$candidate"; break; }
  done
  work="$top/build/fuzz/work/$target"; findings="$top/build/fuzz/findings/$target"
  mkdir -p "$work" "$findings"
  echo "== $target for ${seconds}s"
  "$bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$findings/" $dict "$work" "$top/build/fuzz/seeds/$seeds" 2>&1 | tail -n 3 ||
    status=1
done
exit $status
