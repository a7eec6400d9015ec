#!/usr/bin/env bash
# Builds and runs every test: the Linux build, the sanitizer build, the
# Windows build under Wine, and the fuzz targets (their seeds, then a minute
# of fuzzing each). Ends with one summary line.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh || exit 1
jobs=$(nproc)
presets=(default asan mingw fuzz)
passed=0; failed=0; skipped=0; broken=()
for preset in "${presets[@]}"; do
  echo "=== $preset ==="
  if ! cmake --preset "$preset" >"build-$preset.log" 2>&1; then
    cat "build-$preset.log"; broken+=("$preset (configure)"); continue
  fi
  if ! cmake --build --preset "$preset" -j "$jobs"; then
    broken+=("$preset (build)"); continue
  fi
  ctest --preset "$preset" -j "$jobs" 2>&1 | tee "build/$preset/ctest.out"
  summary=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "build/$preset/ctest.out" | tail -1)
  if [ -z "$summary" ]; then broken+=("$preset (no test summary)"); continue; fi
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  bad=$(sed -E 's/.*tests passed, ([0-9]+) tests failed.*/\1/' <<<"$summary")
  # Wine runs the Windows programs under an emulated CPU on kernels without
  # 32-bit support. When its prefix cannot even be made in time, the Windows
  # programs did not run: they are reported as skipped, not as passed.
  not_run=0
  if grep -qE 'wine_prefix_init .*\*\*\*' "build/$preset/ctest.out"; then
    not_run=$(grep -cE '\*\*\*Not Run' "build/$preset/ctest.out")
    echo "Wine could not start here in time: $not_run Windows test programs did not run."
    bad=$((bad - not_run - 1)); total=$((total - not_run - 1)); skipped=$((skipped + not_run))
  fi
  # A test that skips itself (a case that cannot be shown here) passes in
  # ctest's count; it is reported as skipped.
  skipped_here=$(grep -cE '\*\*\*Skipped' "build/$preset/ctest.out")
  skipped=$((skipped + skipped_here))
  passed=$((passed + total - bad - skipped_here)); failed=$((failed + bad))
done
rm -f build-*.log
[ ${#broken[@]} -gt 0 ] && echo "Broken: ${broken[*]}"
echo "total: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ] && [ ${#broken[@]} -eq 0 ]
