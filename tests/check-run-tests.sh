#!/bin/bash
# scripts/run-tests.sh over a small CTest project of its own, made here: two groups, one test
# passing, failing, skipped, timing out and one with a long name that has spaces, as GoogleTest's
# discovered names do. In a log: each failure in full, the table, CTest's closing lines, CTest's
# exit status. On a terminal (script(1)'s): the progress line, written over. No line is longer
# than 100 columns but for a failure's own output.
#
#   tests/check-run-tests.sh SOURCE_DIR
set -u -o pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A parameter that is no UTF-8 (an escaper's case: a lone surrogate's three bytes).
odd_name="b.Escapes/$(printf '\355\277\277')"
long_name="b.AVeryLongTestNameOfTheKindThatGoogleTestMakes/WithAParameter_$(printf 'x%.0s' {1..90})"
cat >"$work/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(fixture NONE)
enable_testing()
add_test(NAME a.passes COMMAND true)
add_test(NAME a.fails COMMAND sh -c "echo 'first line of output'; echo 'to stderr' >&2; exit 3")
add_test(NAME a.skips COMMAND sh -c "exit 77")
set_tests_properties(a.skips PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME b.times_out COMMAND sleep 30)
set_tests_properties(b.times_out PROPERTIES TIMEOUT 1)
add_test(NAME "${long_name}  # GetParam() = 7" COMMAND true)
add_test(NAME "${odd_name}" COMMAND true)
set_property(TEST a.passes a.fails a.skips PROPERTY LABELS a)
set_property(TEST b.times_out "${long_name}  # GetParam() = 7" "${odd_name}" PROPERTY LABELS b)
EOF
cmake -S "$work" -B "$work/build" >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; exit 2; }

failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}

# expect WHAT LOG PATTERN: LOG holds a line matching the extended regular expression PATTERN.
expect() {
  grep -a -Eq -- "$3" "$2" || fail "$1: no line matches '$3'"
}

runner=$source_dir/scripts/run-tests.sh
"$runner" "$work/build" -j 4 >"$work/log" 2>&1
status=$?
[ $status -eq 8 ] || fail "exit status $status, CTest's is 8"
expect "a failure's header" "$work/log" '^FAILED a\.fails: Failed \([0-9.]+ sec\)$'
expect "its output" "$work/log" '^first line of output$'
expect "its stderr" "$work/log" '^to stderr$'
expect "a time-out" "$work/log" '^FAILED b\.times_out: Timeout \([0-9.]+ sec\)$'
expect "the table's head" "$work/log" '^group +passed +failed +skipped +seconds$'
expect "group a" "$work/log" '^a +1 +1 +1 +[0-9.]+$'
expect "group b" "$work/log" '^b +2 +1 +0 +[0-9.]+$'
expect "the whole" "$work/log" '^all +3 +2 +1 +[0-9.]+$'
expect "CTest's count" "$work/log" '^[0-9]+% tests passed, 2 tests failed out of 6$'
expect "CTest's time" "$work/log" '^Total Test time \(real\) = +[0-9.]+ sec$'
expect "CTest's list" "$work/log" '^	 +[0-9]+ - b\.times_out \(Timeout\)$'
grep -a -q 'Label Time Summary' "$work/log" && fail "CTest's time per label is shown"
grep -a -q $'\r' "$work/log" && fail "a progress line in a log"
# The table comes after the failures, CTest's lines after the table.
order=$(grep -a -nE '^(FAILED b\.times_out|all |[0-9]+% tests passed)' "$work/log" | cut -d: -f1 | tr '\n' ' ')
[[ $order =~ ^([0-9]+)\ ([0-9]+)\ ([0-9]+)\ $ ]] &&
  [ "${BASH_REMATCH[1]}" -lt "${BASH_REMATCH[2]}" ] &&
  [ "${BASH_REMATCH[2]}" -lt "${BASH_REMATCH[3]}" ] || fail "failures, table, CTest's lines in that order: lines $order"
long=$(grep -a -v -e '^first line' -e '^to stderr' "$work/log" | grep -a -v "^	" | awk 'length > 100' | head -3)
[ -z "$long" ] || fail "lines longer than 100 columns: $long"

# On a terminal 200 columns wide: the progress line, each written over, at most 100 columns.
script -qec "stty cols 200; '$runner' '$work/build' -j 4" /dev/null >"$work/tty" 2>&1
status=$?
[ $status -eq 8 ] || fail "on a terminal: exit status $status, CTest's is 8"
tr '\r' '\n' <"$work/tty" >"$work/tty-lines"
expect "the progress" "$work/tty-lines" $'^\033\\[K\\[[1-6]/6(, [12] failed)?\\] '
expect "its last count" "$work/tty-lines" $'^\033\\[K\\[6/6, 2 failed\\] '
long=$(sed $'s/\033\\[K//' "$work/tty-lines" | grep -a -v -e '^first line' -e '^to stderr' |
  grep -a -v "^	" | awk 'length > 100' | head -3)
[ -z "$long" ] || fail "on a terminal, lines longer than 100 columns: $long"

if [ $failures -ne 0 ]; then
  echo "--- the log:"
  cat "$work/log"
  exit 1
fi
echo "ok: the log and the terminal's progress"
