#!/usr/bin/env bash
# Runs the benchmarks in bench/ against the peers that scripts/install-deps.sh
# installs, prints a table of ratios (peer time / our time: above 1 means we
# are faster) and draws them as a bar chart with gnuplot:
#   loading 500 tags: TagLib's MPEG reader, mutagen, and the floor (open
#     plus one read of the tag bytes);
#   saving into a 100 MB file: a tag that grows by a 200 KB front cover, as
#     whole processes doing the same work on fresh copies of the same file,
#     each with its own default padding (grow_as_processes.sh): sondral-tag
#     against cp of the file and mutagen; a re-save that fits against TagLib
#     and mutagen;
#   walking 100,000 files: find, detox -n and convmv --unescape.
#
#   bench/compare.sh [chart.png]     (default docs/how-fast.png)
set -euo pipefail
cd "$(dirname "$0")/.."
chart=${1:-docs/how-fast.png}
rounds=${ROUNDS:-3}
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_load_tags bench_save_tags kestrin-cli sondral sondral-tag >/dev/null
bin=build/bench/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

field() {  # field NAME_PATTERN COLUMN < text: that column of the first matching line
  awk -v pat="$1" -v col="$2" '$0 ~ pat { print $col; exit }'
}

echo "loading ..." >&2
load=$("$bin/bench_load_tags" "$work/load" 500 "$rounds")
echo "$load" >&2
floor_ms=$(field '^floor ' 2 <<<"$load")
sondral_ms=$(field '^Sondral ' 2 <<<"$load")
taglib_ms=$(field '^TagLib ' 2 <<<"$load")
mutagen_load_s=$(/usr/bin/python3 bench/mutagen_times.py load "$work/load" "$rounds")
rm -rf "$work/load"

echo "saving ..." >&2
save=$("$bin/bench_save_tags" "$work/save" "$rounds")
echo "$save" >&2
fit_sondral_ms=$(awk '/100 MB file/ { f = 1 } f && /Sondral/ { print $2; exit }' <<<"$save")
fit_taglib_ms=$(awk '/100 MB file/ { f = 1 } f && /TagLib/ { print $2; exit }' <<<"$save")
mutagen_fit_s=$(/usr/bin/python3 bench/mutagen_times.py fit "$work/save/fit-100.mp3" "$rounds")
rm -rf "$work/save"

echo "growing a tag, whole processes ..." >&2
grow=$(bench/grow_as_processes.sh "$bin/sondral-tag" "$((rounds + 2))")
echo "$grow" >&2
grow_ms=$(awk '$1 == "sondral" { print $2 * 1e3 }' <<<"$grow")
cp_ms=$(awk '$1 == "cp" { print $2 * 1e3 }' <<<"$grow")
mutagen_grow_s=$(awk '$1 == "mutagen" { print $2 }' <<<"$grow")

echo "walking ..." >&2
walk=$(REPEATS=$rounds bench/kestrin_cli_vs_find.sh "$bin/kestrin-cli" --utf8)
echo "$walk" >&2
secs() { awk -v pat="$1" 'index($0, pat) == 1 { for (i = 1; i <= NF; ++i) if ($i == "s" || $i ~ /^s$/) { print $(i - 1); exit } }' <<<"$walk"; }
find_s=$(secs 'find:')
cli_s=$(secs 'kestrin-cli:')
detox_s=$(secs 'detox -n:')
convmv_s=$(secs 'convmv --unescape:')

machine="$(lscpu | awk -F: '/Model name/ { gsub(/^ +/, "", $2); print $2; exit }'), $(nproc) cores, $(uname -sr)"
date=$(date +%Y-%m-%d)
table=$work/ratios.dat
{
  printf '# task peer ratio (peer time / our time)\n'
  awk -v t="$taglib_ms" -v m="$mutagen_load_s" -v f="$floor_ms" -v s="$sondral_ms" 'BEGIN {
    printf "\"load 500 tags\" \"TagLib\" %.2f\n", t / s
    printf "\"load 500 tags\" \"mutagen\" %.2f\n", m * 1e3 / s
    printf "\"load 500 tags\" \"floor\" %.2f\n", f / s }'
  awk -v c="$cp_ms" -v m="$mutagen_grow_s" -v g="$grow_ms" -v ft="$fit_taglib_ms" -v fm="$mutagen_fit_s" -v fs="$fit_sondral_ms" 'BEGIN {
    printf "\"add 200 KB cover, 100 MB\" \"cp\" %.2f\n", c / g
    printf "\"add 200 KB cover, 100 MB\" \"mutagen\" %.2f\n", m * 1e3 / g
    printf "\"re-save, 100 MB\" \"TagLib\" %.2f\n", ft / fs
    printf "\"re-save, 100 MB\" \"mutagen\" %.2f\n", fm * 1e3 / fs }'
  awk -v f="$find_s" -v d="$detox_s" -v c="$convmv_s" -v k="$cli_s" 'BEGIN {
    printf "\"walk 100,000 files\" \"find\" %.2f\n", f / k
    if (d != "") printf "\"walk 100,000 files\" \"detox -n\" %.2f\n", d / k
    if (c != "") printf "\"walk 100,000 files\" \"convmv --unescape\" %.2f\n", c / k }'
} >"$table"

echo
echo "Machine: $machine; $date"
printf '%-22s %-20s %s\n' task peer "peer time / our time"
while IFS= read -r line; do
  task=$(cut -d'"' -f2 <<<"$line"); peer=$(cut -d'"' -f4 <<<"$line"); ratio=$(awk '{ print $NF }' <<<"$line")
  printf '%-22s %-20s %s\n' "$task" "$peer" "$ratio"
done < <(grep -v '^#' "$table")

gnuplot <<GP
set terminal pngcairo size 900,480 font "sans,10"
set output "$chart"
set title "Peer time / our time (above 1: Sondral or kestrin-cli is faster)\n$machine, $date" noenhanced
set style data histograms
set style fill solid 0.8 border -1
set boxwidth 0.8
set logscale y 2
set yrange [0.1:*]
set grid ytics
set xtics rotate by -30 noenhanced
set key off
set arrow from graph 0, first 1 to graph 1, first 1 nohead dt 2 lc rgb "black"
plot "$table" using 3:xtic(sprintf("%s: %s", stringcolumn(1), stringcolumn(2))) lc rgb "#3b7dd8", \
     "" using 0:3:(sprintf("%.2f", \$3)) with labels offset 0,0.7
GP
echo "chart: $chart"
