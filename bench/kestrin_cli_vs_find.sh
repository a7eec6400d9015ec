#!/usr/bin/env bash
# Times `kestrin-cli --test` against `find` on the same tree: 100,000 files in
# 1,000 folders, one name in ten with percent escapes (half of those with an
# escaped UTF-8 letter), warm cache. Prints the best of several runs of each,
# their ratio, the dry runs of detox and convmv where installed, and the peak memory of kestrin-cli on this tree and on one a
# tenth of its size. Options after the program go to kestrin-cli as well:
#
#   bench/kestrin_cli_vs_find.sh [path/to/kestrin-cli [--utf8 ...]]
set -euo pipefail
cd "$(dirname "$0")/.."

cli=${1:-build/bench/bin/kestrin-cli}
shift || true
options=("$@")
if [ ! -x "$cli" ]; then
  cmake --preset bench >/dev/null
  cmake --build --preset bench --target kestrin-cli
fi
repeats=${REPEATS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# make_tree DIR FOLDERS FILES_PER_FOLDER
make_tree() {
  python3 - "$@" <<'PY'
import os, sys
root, folders, per = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
n = 0
for g in range(folders // 100 or 1):
    for f in range(min(100, folders)):
        d = os.path.join(root, "group%02d" % g, "folder%03d" % f)
        os.makedirs(d)
        for i in range(per):
            if n % 20 == 0:
                name = "track%%20%d.mp3" % n
            elif n % 20 == 10:
                name = "caf%%C3%%A9%%20%d.mp3" % n
            else:
                name = "track_%d.mp3" % n
            open(os.path.join(d, name), "w").close()
            n += 1
PY
}

best_of() {  # best wall time in seconds of "$@", output discarded
  local best=""
  for _ in $(seq "$repeats"); do
    local start end t
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  echo "$best"
}

[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
peak_kb() {  # peak resident set of "$@" in KiB
  /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1
}

echo "building trees in $work ..."
make_tree "$work/big" 1000 100
make_tree "$work/small" 100 100
run_cli() { "$cli" --test "${options[@]}" --log-dir "$work/logs" "$1"; }

# Warm the cache.
find "$work" >/dev/null
run_cli "$work/big" >/dev/null

t_find=$(best_of find "$work/big")
t_cli=$(best_of run_cli "$work/big")
ratio=$(awk -v a="$t_cli" -v b="$t_find" 'BEGIN { printf "%.2f", a / b }')
mem_big=$(peak_kb "$cli" --test "${options[@]}" --log-dir "$work/logs" "$work/big")
mem_small=$(peak_kb "$cli" --test "${options[@]}" --log-dir "$work/logs" "$work/small")
found=$(run_cli "$work/big" | tail -1)

printf 'tree: 100,000 files in 1,000 folders, 1 in 10 with escapes (%s)\n' "$found"
printf 'find:              %.3f s\n' "$t_find"
printf 'kestrin-cli:       %.3f s (--test%s)\n' "$t_cli" "${options[*]:+ ${options[*]}}"
printf 'ratio:             %.2f x find (goal: at most 3)\n' "$ratio"
# The peers that also repair escaped names, in their dry runs, when installed.
if command -v detox >/dev/null; then
  printf 'detox -n:          %.3f s (-r -s uncgi)\n' "$(best_of detox -n -r -s uncgi "$work/big")"
fi
if command -v convmv >/dev/null; then
  printf 'convmv --unescape: %.3f s (-r, dry run)\n' "$(best_of convmv --unescape -r "$work/big")"
fi
printf 'peak memory:       %s KiB (100,000 files), %s KiB (10,000 files)\n' "$mem_big" "$mem_small"
