#!/usr/bin/env bash
# Builds and runs every test: the format gate (clang-format over every tracked
# source, after .clang-format); the program as it ships (the release preset:
# GCC, -O2), on which the screen check of the renderer under a virtual X
# server with openbox (scripts/screen-check.sh) starts and runs beside all
# that follows; the sanitizer build (AddressSanitizer and
# UndefinedBehaviorSanitizer) with all tests and seed replays; the check that
# each batched test file compiles on its own (scripts/include-check.py);
# clang-tidy's bugprone checks over the parsers; the ThreadSanitizer build of
# the threaded tests; all tests again over the release build; and every
# benchmark once over that build. The last line totals all runs: "N passed, N
# failed" (the format gate, the include check and the clang-tidy run count as
# one each).
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh || exit 1

jobs=$(nproc)

# The presets compile through ccache. On a machine whose cache is empty (a
# fresh machine, as CI's) no compile of this run can hit it: the sanitizer,
# thread and release trees differ in compiler or flags. There ccache only adds
# its own work (a second preprocessor run and a hash of each precompiled
# header, some 100 MB, for every compile: half again the CPU time of the
# compiles, twice their system time), so this run compiles without it. A cache that holds
# something (a developer's machine, warmed by building the presets) is used.
if command -v ccache >/dev/null 2>&1 &&
  [ "$(ccache --print-stats 2>/dev/null | awk -F '\t' '$1 == "files_in_cache" { print $2 }')" = 0 ]; then
  export CCACHE_DISABLE=1
  echo "=== ccache: the compiler cache is empty; this run compiles without it"
fi

total_passed=0
total_failed=0

# Sanitized runs need a predictable address space on machines with high
# address-space randomisation.
norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  norandom=(setarch "$(uname -m)" -R)
fi

add_counts() {
  total_passed=$((total_passed + $1))
  total_failed=$((total_failed + $2))
}

# While the screen check runs, every build and test run goes at a lower
# priority: the check mostly waits on the screen and the line, and what it
# does must not wait for a compile.
lower=()

# Builds and runs the tests of one preset; with a label, only the tests that
# carry it (their executables are the only targets built).
run_preset() {
  local preset=$1 label=${2:-}
  local dir="build/$preset"
  echo "=== $preset: configure and build"
  if ! cmake --preset "$preset" >/dev/null; then
    echo "=== $preset: configure failed"
    add_counts 0 1
    return
  fi
  local names
  if [ -n "$label" ]; then
    names=$(ctest --test-dir "$dir" -N -L "$label" | sed -n 's/^ *Test *#[0-9]*: //p')
  else
    names=$(ctest --test-dir "$dir" -N | sed -n 's/^ *Test *#[0-9]*: //p')
  fi
  local targets=()
  if [ -n "$label" ]; then
    # shellcheck disable=SC2206
    targets=(--target $names)
  elif [ "$preset" = release ]; then
    # The program was built first (build_release_program).
    targets=(--target torvan_tests)
  fi
  if [ -n "$names" ] && ! "${lower[@]}" cmake --build --preset "$preset" -j "$jobs" "${targets[@]}"; then
    echo "=== $preset: build failed"
    add_counts 0 1
    return
  fi
  rm -rf "$dir/test-results"
  mkdir -p "$dir/test-results"
  if [ -z "$names" ]; then
    echo "=== $preset: no tests"
    return
  fi
  echo "=== $preset: test"
  if [ -n "$label" ]; then
    "${lower[@]}" "${norandom[@]}" ctest --preset "$preset" -j "$jobs" -L "$label"
  else
    # The tests that wait on a program they start run beside the others,
    # outside their slots: they would hold a processor's slot idle for a
    # minute.
    local waiting_log
    waiting_log=$(mktemp)
    "${lower[@]}" "${norandom[@]}" ctest --preset "$preset" -L waiting >"$waiting_log" 2>&1 &
    local waiting_pid=$!
    "${lower[@]}" "${norandom[@]}" ctest --preset "$preset" -j "$jobs" -LE waiting
    wait "$waiting_pid"
    echo "=== $preset: the waiting tests, run beside"
    cat "$waiting_log"
    rm -f "$waiting_log"
  fi
  # shellcheck disable=SC2086
  read -r p f < <(python3 scripts/count-results.py "$dir/test-results" $names)
  echo "=== $preset: $p passed, $f failed"
  add_counts "$p" "$f"
}

# The release program, its renderer and its benchmarks (the default target),
# built first: the screen check starts on them and runs beside every later
# phase, which all go at a lower priority from then on.
build_release_program() {
  echo "=== release: configure and build the program"
  if ! cmake --preset release >/dev/null || ! cmake --build --preset release -j "$jobs" --target all; then
    echo "=== release: the program's build failed"
    add_counts 0 1
    return
  fi
  start_screen_check
  lower=(nice -n 10)
}

run_benchmarks() {
  echo "=== benchmarks: configure and build"
  local benches=()
  if cmake --preset release >/dev/null; then
    IFS=';' read -r -a benches < build/release/benchmark-targets.txt || true
  fi
  if [ ${#benches[@]} -eq 0 ]; then
    echo "=== benchmarks: none"
    return
  fi
  if ! cmake --build --preset release -j "$jobs" --target "${benches[@]}"; then
    echo "=== benchmarks: build failed"
    add_counts 0 1
    return
  fi
  local p=0 f=0
  for name in "${benches[@]}"; do
    bench="build/release/bin/$name"
    if "$bench" --benchmark_min_time=0.001 >/dev/null; then
      p=$((p + 1))
    else
      echo "=== benchmark failed: $bench"
      f=$((f + 1))
    fi
  done
  echo "=== benchmarks: $p passed, $f failed"
  add_counts "$p" "$f"
}

# Every tracked C and C++ source must be formatted as .clang-format says.
run_format_gate() {
  echo "=== format: clang-format over the tracked sources"
  local sources=()
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t sources < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc' '*.c')
  else
    mapfile -t sources < <(find . -path ./build -prune -o -path ./install -prune -o \
      -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' -o -name '*.c' \) -print)
  fi
  if printf '%s\0' "${sources[@]}" | xargs -0 clang-format --dry-run --Werror; then
    echo "=== format: 1 passed, 0 failed"
    add_counts 1 0
  else
    echo "=== format: files differ from .clang-format (clang-format -i FILE formats one)"
    add_counts 0 1
  fi
}

# Each test file compiles on its own, as in a plain configure: the batches of
# the sanitizer build would hide an include that a file lacks. Parsed only,
# with the batch's own command; a file passed before is not parsed again
# while neither it nor the headers its batch read change. It runs beside the
# later phases at the lowest priority, on what they leave of the processors
# (the screen check mostly waits for the screen), and is counted at the end.
include_check_log=$(mktemp)
include_check_pid=
start_include_check() {
  echo "=== includes: each batched test file on its own (beside the later phases)"
  nice -n 19 python3 scripts/include-check.py build/asan "$jobs" >"$include_check_log" 2>&1 &
  include_check_pid=$!
}
finish_include_check() {
  [ -n "$include_check_pid" ] || return
  local rc=0
  wait "$include_check_pid" || rc=$?
  cat "$include_check_log"
  if [ "$rc" -eq 0 ]; then
    echo "=== includes: 1 passed, 0 failed"
    add_counts 1 0
  else
    echo "=== includes: a file does not compile on its own"
    add_counts 0 1
  fi
}

# clang-tidy reads the compile commands of the sanitizer build.
run_tidy() {
  echo "=== tidy: bugprone checks over the parsers"
  if "${lower[@]}" bash scripts/tidy-parsers.sh build/asan; then
    echo "=== tidy: 1 passed, 0 failed"
    add_counts 1 0
  else
    echo "=== tidy: findings"
    add_counts 0 1
  fi
}

# The screen renderer under a virtual X server, once, over the release build:
# started once the release program is built, beside every later phase; its
# lines are shown and counted when it has ended.
screen_check_log=$(mktemp)
screen_check_pid=
start_screen_check() {
  echo "=== screen check: the renderer under Xvfb and openbox (beside the phases that follow)"
  TORVAN_SCREENCHECK_BUILT=1 bash scripts/screen-check.sh >"$screen_check_log" 2>&1 &
  screen_check_pid=$!
}
run_screen_check() {
  local last p f
  if [ -z "$screen_check_pid" ]; then
    # The release program did not build: the check cannot start.
    echo "=== screen check: not started"
    add_counts 0 1
    return
  fi
  wait "$screen_check_pid"
  cat "$screen_check_log" >&2
  last=$(tail -n 1 "$screen_check_log")
  if [[ "$last" =~ ^([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]]; then
    p=${BASH_REMATCH[1]}
    f=${BASH_REMATCH[2]}
  else
    p=0
    f=1
  fi
  echo "=== screen check: $p passed, $f failed"
  add_counts "$p" "$f"
}

# Each phase says what it cost: wall time and the CPU time of its processes
# (user and system), so a slow run shows where its time went.
times_file=$(mktemp)
trap 'rm -f "$times_file" "$include_check_log" "$screen_check_log"' EXIT

# The children's CPU seconds so far into cpu_user and cpu_sys ("times" must
# run in this shell: a subshell would count only its own children).
child_cpu() {
  times >"$times_file"
  read -r cpu_user cpu_sys < <(awk 'NR == 2 {
    for (i = 1; i <= 2; i++) { split($i, a, "m"); sub("s", "", a[2]); printf "%s ", a[1] * 60 + a[2] }
  }' "$times_file")
}

# The phase's own names start with "phase_": bash's locals are seen by the
# functions it calls, and those use "name" and the like for their own.
timed_phase() {
  local phase_name=$1 phase_start=$SECONDS phase_user0 phase_sys0
  shift
  child_cpu
  phase_user0=$cpu_user phase_sys0=$cpu_sys
  "$@"
  child_cpu
  awk -v n="$phase_name" -v w=$((SECONDS - phase_start)) -v u0="$phase_user0" -v u1="$cpu_user" \
    -v s0="$phase_sys0" -v s1="$cpu_sys" \
    'BEGIN { printf "=== time of %s: %d s wall, %.0f s user, %.0f s system\n", n, w, u1 - u0, s1 - s0 }'
}

timed_phase format run_format_gate
timed_phase "release program" build_release_program
timed_phase asan run_preset asan
start_include_check
timed_phase tidy run_tidy
timed_phase tsan run_preset tsan threaded
timed_phase release run_preset release
timed_phase "screen check" run_screen_check
timed_phase benchmarks run_benchmarks
timed_phase includes finish_include_check

echo "$total_passed passed, $total_failed failed"
[ "$total_failed" -eq 0 ]
