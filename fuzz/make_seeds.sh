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
  # One seed per case: a syntax-options byte (bit 0 i, 1 x, 2 s, 3 without m),
  # a match-options byte, the pattern, a zero byte, then the subject; fields
  # are percent-encoded in the table. The DOT scanner's own patterns follow.
  python3 - "$corpus/regex/cases.tsv" "$seeds/regex" <<'PY'
import os, re, sys
decode = lambda field: re.sub(rb'%([0-9A-F]{2})', lambda m: bytes([int(m.group(1), 16)]), field)
rows = open(sys.argv[1], 'rb').read().split(b'\n')
out = sys.argv[2]
def seed(name, syntax, pattern, subject):
    with open(os.path.join(out, name), 'wb') as f:
        f.write(bytes([syntax, 0]) + pattern + b'\0' + subject)
for i, row in enumerate(rows[1:]):
    cols = row.split(b'\t')
    if len(cols) < 4: continue
    flags = cols[2]
    syntax = (1 if b'i' in flags else 0) | (2 if b'x' in flags else 0) | (4 if b's' in flags else 0) | \
             (0 if b'm' in flags else 8)
    seed(f'case{i:05d}', syntax, decode(cols[1]), decode(cols[3]))
dot_patterns = [rb'\A(?:(?:\s+)|(?://.*?$)|(?:/\*.*?\*/)|(?:^#.*?$)|(?:[\\][\n]))*',
                rb'\A([[:alpha:]_\x80-\xff](?:[\w\x80-\xff]*))', rb'\A([][{};=,:+()@]|[-][>-])',
                rb'\A([-]?(?:(?:\.\d+)|(?:\d+(?:\.\d*)?)))', rb'\A("(?:[^"\\]|(?:[\\].))*")',
                rb'\A<(/?)(?:[^!?' + b"'" + rb'"]|(?:' + b"'" + rb"[^']*?')|(?:" + rb'"[^"]*?"))*?(/?)>',
                rb'\A\Q<![CDATA[\E.*?\Q]]>\E']
subject = b'/* c */ digraph G { a -> "b\\"c" [label=<<b x="1">t</b>>]; # x\n -1.5 }'
for i, pattern in enumerate(dot_patterns):
    seed(f'dot{i}', 0, pattern, subject)
PY
fi
# Comments between a possessive repeat and another repeat, with free spacing
# (options byte 2), whatever the corpus holds.
i=0
for pattern in 'a++#c\n+' 'a*+#c\n*' 'a?+#c\n?' 'a{2}+#c\n+' 'a++#c\f+' '(a)++#c\n+' 'a++(?#x)#c\n+'; do
  printf "\002\000$pattern\000aaaa" > "$seeds/regex/possessive$i"
  i=$((i + 1))
done
# DOT shapes that once cost more than their size or read wrongly: growing
# defaults, subgraph ends used again and again, long comment runs, unquoted
# exponents, bare non-ASCII names, strict repeats, the deepest nesting, and
# empty subgraphs repeated.
python3 - "$seeds/dot" <<'PY'
import os, sys
out = sys.argv[1]
def seed(name, text):
    with open(os.path.join(out, 'shape-' + name + '.dot'), 'wb') as f:
        f.write(text if isinstance(text, bytes) else text.encode())
seed('growing-defaults', 'digraph{' + ''.join(f'node[x{i}=1];n{i};' for i in range(2000)) + '}')
seed('growing-defaults-failing', 'digraph{' + ''.join(f'node[x{i}=1];n{i};' for i in range(2000)) + '[')
seed('references-to-repeated-members', 'digraph{subgraph s{' + 'a ' * 2000 + '}' + 'x->subgraph s;' * 2000 + '}')
seed('references-to-a-subgraph-chain', 'digraph{subgraph s0{a}' +
     ''.join(f'subgraph s{i + 1}{{subgraph s{i}}}' for i in range(600)) + 'x->subgraph s600;' * 600 + '}')
seed('comment-lines', 'digraph{a' + '// c\n# d\n/* e */\n' * 2500 + 'b}')
seed('unquoted-exponent', 'graph{a--b[weight=7.38668800442932e-05];c--d[w=1e5]}')
seed('bare-non-ascii', 'graph{Z\u00fcrich--\u041d\u0430\u0437\u0432\u0430\u043d\u0438\u0435;caf\u00e9[label=\u00e9t\u00e9]}')
seed('strict-repeats', 'strict graph{edge[s=1];a--b[w=1];b--a[w=2,c=red];{a b}--{a b}[x=1];a--a}')
seed('deepest-nesting', 'digraph{' + ''.join(f'a{i}->{{b{i} ' for i in range(255)) + '}' * 255 + '}')
seed('empty-subgraphs', 'digraph{' + '{}' * 10000 + '}')
PY
echo "seeds in $seeds"
