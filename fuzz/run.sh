#!/usr/bin/env bash
# Runs every fuzz target (or those named) for SECONDS each over its seeds:
#   fuzz/run.sh [SECONDS] [TARGET...]
# FUZZ_JOBS targets run at once (default 1). A target's dictionary is
# fuzz/<xml|dot|regex>.dict merged with fuzz/<target without fuzz_>.dict.
# Crashes land in build/fuzz/findings/TARGET/, logs in build/fuzz/logs/.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"; shift || true
jobs="${FUZZ_JOBS:-1}"
bin="${FUZZ_BIN:-$top/build/fuzz/fuzz}"  # FUZZ_BIN: binaries copied aside for long runs
"$top/fuzz/make_seeds.sh" >/dev/null
targets=("$@")
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < <(cd "$bin" && ls fuzz_* 2>/dev/null)
mkdir -p "$top/build/fuzz/logs" "$top/build/fuzz/dicts"

run_one() {
  local target="$1" seeds dict work findings log
  case "$target" in
    *regex*) seeds=regex ;;
    *dot*|*graphviz*) seeds=dot ;;
    *) seeds=xml ;;
  esac
  dict="$top/build/fuzz/dicts/$target.dict"
  cat "$top/fuzz/$seeds.dict" "$top/fuzz/${target#fuzz_}.dict" 2>/dev/null > "$dict" || true
  work="$top/build/fuzz/work/$target"; findings="$top/build/fuzz/findings/$target"
  log="$top/build/fuzz/logs/$target.log"
  mkdir -p "$work" "$findings"
  local dict_option=()
  [ -s "$dict" ] && dict_option=(-dict="$dict")
  if "$bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
       -print_final_stats=1 -artifact_prefix="$findings/" "${dict_option[@]}" \
       "$work" "$top/build/fuzz/seeds/$seeds" >"$log" 2>&1; then
    echo "== $target: clean for ${seconds}s ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs)"
  else
    echo "== $target: FAILED, see $log"; tail -n 30 "$log"; return 1
  fi
}

status=0
pids=()
for target in "${targets[@]}"; do
  run_one "$target" & pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
