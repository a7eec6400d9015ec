#!/usr/bin/env bash
# Builds and runs every test: the Linux build, the sanitizer build (clang,
# with the fuzz targets: their seeds, then a minute of fuzzing), the 64-bit
# Windows build under wine64, the whole 32-bit Windows build (tests
# included) with a smoke run (in the background throughout), and the Debian
# packages, the Windows zips and Kestrin's Windows Installer packages
# (scripts/package.sh, check-packages.sh, and both MSIs installed and
# uninstalled silently under wine64). Ends with a line per stage (tests and
# time) and one summary line.
# SONDRAL_CORPUS_DIR, when set, names an outside corpus whose tests are added.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh || exit 1
jobs=$(nproc)
version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt | head -1)
passed=0; failed=0; skipped=0; broken=(); report=()

configure() {
  local preset=$1
  if ! cmake --preset "$preset" >"build-$preset.log" 2>&1; then
    cat "build-$preset.log"; broken+=("$preset (configure)"); return 1
  fi
}

configure_and_build() {
  local preset=$1
  configure "$preset" || return 1
  if ! cmake --build --preset "$preset" -j "$jobs"; then
    broken+=("$preset (build)"); return 1
  fi
}

# count <preset> <seconds>: adds the stage's ctest results to the totals.
count() {
  local preset=$1 seconds=$2 out="build/$1/ctest.out"
  local summary total bad not_run=0 skipped_here note=""
  summary=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$out" | tail -1)
  if [ -z "$summary" ]; then broken+=("$preset (no test summary)"); return; fi
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  bad=$(sed -E 's/.*tests passed, ([0-9]+) tests failed.*/\1/' <<<"$summary")
  # The 32-bit programs run under CPU emulation on kernels without 32-bit
  # support, and there Wine sometimes cannot start at all. When its probe
  # (or the prefix) failed, those programs did not run: they are counted as
  # skipped, and said so, never as passed. The 64-bit build has no such excuse.
  if [ "$preset" = mingw ] && grep -qE '(wine32_probe|wine_prefix_init) .*\*\*\*' "$out"; then
    not_run=$(grep -cE '\*\*\*Not Run' "$out")
    local setup_failed
    setup_failed=$(grep -cE '(wine32_probe|wine_prefix_init) .*\*\*\*' "$out")
    note=" (32-bit Wine could not start here: $not_run Windows 32-bit test programs did not run)"
    echo "32-bit Wine could not start here: $not_run Windows 32-bit test programs did not run and count as skipped."
    bad=$((bad - not_run - setup_failed)); total=$((total - not_run - setup_failed)); skipped=$((skipped + not_run))
  fi
  # A test that skips itself (a case that cannot be shown here) passes in
  # ctest's count; it is reported as skipped.
  skipped_here=$(grep -cE '\*\*\*Skipped' "$out")
  skipped=$((skipped + skipped_here))
  passed=$((passed + total - bad - skipped_here)); failed=$((failed + bad))
  report+=("$(printf '%-8s %4d passed, %d failed, %d skipped, %4d s%s' "$preset" \
    $((total - bad - skipped_here)) "$bad" $((not_run + skipped_here)) "$seconds" "$note")")
}

stage() {
  local preset=$1 start=$SECONDS
  echo "=== $preset ==="
  configure_and_build "$preset" || return
  ctest --preset "$preset" -j "$jobs" 2>&1 | tee "build/$preset/ctest.out"
  count "$preset" $((SECONDS - start))
}

begin=$SECONDS
# The whole 32-bit tree, tests included, is built so that it always
# compiles; only its smoke programs run, under emulation on one core, in a
# Wine prefix of their own. Both go on in the background from the start, the
# build at a lower priority: it takes the processors whenever the other
# stages leave them idle.
echo "=== mingw (32-bit build and smoke, in the background) ==="
start32=$SECONDS; smoke=""
if configure mingw; then
  rm -f build/mingw/build.status build/mingw/ctest.out
  (
    start=$SECONDS
    nice -n 10 cmake --build --preset mingw -j "$jobs" >build/mingw/build.out 2>&1
    status=$?
    echo "$status $((SECONDS - start))" >build/mingw/build.status
    [ "$status" -eq 0 ] && ctest --preset mingw -j 1 >build/mingw/ctest.out 2>&1
  ) &
  smoke=$!
fi

# The README walk-through's build (build/products, during the default
# stage's tests) compiles the programs with the default build's options but
# -Werror: one compiler cache, in this run's build folder, serves it from
# the default build. The other builds' options share nothing with these.
CCACHE_DIR=$PWD/build/ccache CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true CCACHE_IGNOREOPTIONS=-Werror \
  CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache stage default
for preset in asan mingw64; do stage "$preset"; done

# The packages as users get them: the Debian packages (dpkg-buildpackage
# builds the programs and libraries again, without tests, with Debian's
# flags) and their check (lintian, install, run, purge); after the 32-bit
# build, which they use, the Windows zips and MSI packages.
echo "=== packages ==="
start=$SECONDS
scripts/package.sh --deb-only && scripts/check-packages.sh
packaged=$?
package_seconds=$((SECONDS - start))

# The Windows zips and packages use the 32-bit build: they wait for it.
if [ -n "$smoke" ]; then
  wait "$smoke"
  echo "=== mingw (32-bit build and smoke) ==="
  read -r status32 build32 <build/mingw/build.status 2>/dev/null || status32=1
  if [ "$status32" -ne 0 ]; then
    tail -60 build/mingw/build.out; broken+=("mingw (build)")
  else
    cat build/mingw/ctest.out
    count mingw $((SECONDS - start32))
    report[-1]="${report[-1]} (whole tree built in $build32 s beside the other stages)"
  fi
fi

# Both Windows Installer packages install and uninstall silently under
# wine64, in the 64-bit build's Wine prefix.
echo "=== packages (Windows) ==="
start=$SECONDS
[ "$packaged" -eq 0 ] && scripts/package.sh --zip-only && (
  cd build/mingw64 &&
  for arch in x86 x64; do
    ../../packaging/windows/msi_test.sh ../../cmake/wine-run.sh "$arch" \
      "../packages/kestrin-$version-$arch.msi" "$version" || exit 1
  done
)
packaged=$?
package_seconds=$((package_seconds + SECONDS - start))
if [ "$packaged" -eq 0 ]; then
  passed=$((passed + 1)); result="   1 passed, 0 failed"
else
  failed=$((failed + 1)); result="   0 passed, 1 failed"
fi
report+=("$(printf '%-8s %s, 0 skipped, %4d s' packages "$result" "$package_seconds")")
rm -f build-*.log
echo
printf '%s\n' "${report[@]}"
[ ${#broken[@]} -gt 0 ] && echo "Broken: ${broken[*]}"
echo "all stages: $((SECONDS - begin)) s"
echo "total: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ] && [ ${#broken[@]} -eq 0 ]
