#!/usr/bin/env bash
# Builds seed folders for the fuzz targets from the shared corpus and the
# examples, at run time, under build/fuzz/seeds (nothing is committed).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
corpus="${VORLIX_CORPUS_DIR:-$top/../shared/corpus}"
seeds="$top/build/fuzz/seeds"
mkdir -p "$seeds"/{xml,dot,regex}
copy_small() {  # folder, destination: files under 64 KiB
  [ -d "$1" ] || return 0
  find "$1" -maxdepth 1 -type f -size -64k \( -name '*.graphml' -o -name '*.xml' -o -name '*.dot' -o -name '*.gv' \) \
    -exec cp -t "$2" {} +
}
copy_small "$corpus/graphml" "$seeds/xml"
copy_small "$top/examples" "$seeds/xml"
copy_small "$corpus/dot" "$seeds/dot"
copy_small "$top/examples" "$seeds/dot"
if [ -f "$corpus/regex/cases.tsv" ]; then
  # One seed per case: pattern, a NUL, then the subject.
  python3 - "$corpus/regex/cases.tsv" "$seeds/regex" <<'PY'
import sys, os
rows = open(sys.argv[1], encoding='utf-8', errors='surrogateescape').read().split('\n')
out = sys.argv[2]
for i, row in enumerate(rows[1:]):
    cols = row.split('\t')
    if len(cols) < 2: continue
    with open(os.path.join(out, f'case{i:05d}'), 'wb') as f:
        f.write(cols[0].encode('utf-8', 'surrogateescape') + b'\0' + cols[1].encode('utf-8', 'surrogateescape'))
PY
fi
echo "seeds in $seeds"
