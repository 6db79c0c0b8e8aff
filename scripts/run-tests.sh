#!/bin/bash
# Runs a build folder's tests with CTest and reports them so that they read well in a terminal
# and in a log:
#
#   scripts/run-tests.sh BUILD_DIR [CTEST_OPTION...]        (-j N, -L REGEX, -R REGEX, ...)
#
# Where stdout is a terminal, one line shows the progress, written over as tests end. Each
# failure is shown in full with its output as it ends. At the end come a table of each group's
# (first label's) tests passed, failed and skipped and their time, then CTest's own closing lines:
# its "tests passed" line, the total time, the tests that did not run or failed. CTest's time per
# label is left out (the table holds it). The exit status is CTest's.
set -u -o pipefail
# Bytes, not characters: a test name may hold any byte, and a regex must still match it.
export LC_ALL=C
shopt -s extglob

if [ $# -lt 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 BUILD_DIR [CTEST_OPTION...]" >&2
  exit 2
fi
dir=$1
shift

declare -A name_of group_of passed failed skipped centis
groups=()

# Each chosen test's name and group, by number, from CTest's verbose listing: a "Labels:" line
# comes before the test's own line.
read_tests() {
  local line label="" number
  while IFS= read -r line; do
    if [[ $line =~ ^Labels:\ +([^ ]+) ]]; then
      label=${BASH_REMATCH[1]}
    elif [[ $line =~ ^\ +Test\ +#([0-9]+):\ (.*)$ ]]; then
      number=${BASH_REMATCH[1]}
      name_of[$number]=${BASH_REMATCH[2]% (Disabled)}
      group_of[$number]=${label:-"(none)"}
      add_group "${group_of[$number]}"
      label=""
    fi
  done < <(ctest --test-dir "$dir" -N -V "$@" 2>/dev/null)
}

width=0 # the progress line's columns; 0 where there is no terminal
if [ -t 1 ]; then
  width=$(tput cols 2>/dev/null || echo 80)
  [ "$width" -le 100 ] || width=100
fi

# clear_progress: the progress line, if shown, erased so that other lines can follow.
clear_progress() {
  [ "$width" -eq 0 ] || printf '\r\033[K'
}

show_progress() { # DONE TOTAL NAME
  [ "$width" -gt 0 ] || return 0
  local failures="" line
  [ "$fails" -eq 0 ] || failures=", $fails failed"
  line="[$1/$2$failures] $3"
  printf '\r\033[K%s' "${line:0:$((width - 1))}"
}

# add_group GROUP: a row for GROUP in the table, in the order of the tests' numbers.
add_group() {
  [ -z "${passed[$1]+set}" ] || return 0
  groups+=("$1")
  passed[$1]=0 failed[$1]=0 skipped[$1]=0 centis[$1]=0
}

# count GROUP KIND SECONDS: one test's result into its group's row.
count() {
  local group=$1 kind=$2 whole=${3%.*} fraction=${3#*.}00
  add_group "$group"
  case $kind in
    pass) passed[$group]=$((passed[$group] + 1)) ;;
    fail) failed[$group]=$((failed[$group] + 1)) ;;
    skip) skipped[$group]=$((skipped[$group] + 1)) ;;
  esac
  centis[$group]=$((centis[$group] + 10#$whole * 100 + 10#${fraction:0:2}))
}

# seconds CENTISECONDS: as seconds with one decimal.
seconds() { printf '%d.%d' $(($1 / 100)) $(($1 % 100 / 10)); }

summary() {
  local group all_passed=0 all_failed=0 all_skipped=0 all_centis=0
  printf '%-10s %7s %7s %8s %10s\n' group passed failed skipped seconds
  for group in "${groups[@]}"; do
    printf '%-10s %7d %7d %8d %10s\n' "$group" "${passed[$group]}" "${failed[$group]}" \
      "${skipped[$group]}" "$(seconds "${centis[$group]}")"
    all_passed=$((all_passed + passed[$group])) all_failed=$((all_failed + failed[$group]))
    all_skipped=$((all_skipped + skipped[$group])) all_centis=$((all_centis + centis[$group]))
  done
  printf '%-10s %7d %7d %8d %10s\n' all $all_passed $all_failed $all_skipped \
    "$(seconds $all_centis)"
}

# report: CTest's output, read line by line as it comes.
report() {
  local line done total number name rest status secs kind in_failure=0 blanks=0 closing=() in_label_times=0
  local held=() # lines of no test's output yet: CTest's notes before a test that did not run
  fails=0
  while IFS= read -r line; do
    if [ ${#closing[@]} -gt 0 ]; then # the closing lines, less the time per label
      if [[ $line == "Label Time Summary:" ]]; then
        in_label_times=1
      elif [ $in_label_times -eq 1 ]; then
        [ -n "$line" ] || in_label_times=0
      else
        closing+=("$line")
      fi
    elif [[ $line =~ ^\ *([0-9]+)/([0-9]+)\ Test\ +#([0-9]+):\  ]]; then
      in_failure=0 blanks=0
      done=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]} number=${BASH_REMATCH[3]}
      name=${name_of[$number]:-"test #$number"}
      rest=${line#*#$number: }
      rest=${rest#"$name"}
      rest=${rest##*([ .])}
      status=${rest#\*\*\*} secs=0.00
      if [[ $status =~ ^(.*[^ ])\ +([0-9]+\.[0-9]+)\ sec$ ]]; then
        status=${BASH_REMATCH[1]} secs=${BASH_REMATCH[2]}
      fi
      case $status in
        Passed) kind=pass ;;
        Skipped | "Not Run (Disabled)") kind=skip ;;
        *) kind=fail ;;
      esac
      count "${group_of[$number]:-"(none)"}" $kind "$secs"
      if [ $kind = fail ]; then
        fails=$((fails + 1))
        clear_progress
        printf '\nFAILED %s: %s (%s sec)\n' "$name" "$status" "$secs"
        in_failure=1
      elif [ ${#held[@]} -gt 0 ]; then
        clear_progress
      fi
      [ ${#held[@]} -eq 0 ] || printf '%s\n' "${held[@]}"
      held=()
      show_progress "$done" "$total" "$name"
    elif [[ $line =~ ^\ +Start\ +[0-9]+:\  ]]; then
      in_failure=0
    elif [[ $line =~ ^[0-9]+%\ tests\ passed, ]]; then
      closing=("$line")
    elif [ $in_failure -eq 1 ]; then # blank lines only between lines of the output
      if [ -z "$line" ]; then
        blanks=$((blanks + 1))
      else
        printf "%${blanks}s" "" | tr ' ' '\n'
        printf '%s\n' "$line"
        blanks=0
      fi
    elif [ -n "$line" ] && [[ $line != "Test project "* ]] &&
      [[ $line != "Internal ctest changing into directory: "* ]]; then
      held+=("$line")
    fi
  done
  clear_progress
  [ ${#held[@]} -eq 0 ] || printf '%s\n' "${held[@]}"
  echo
  [ ${#groups[@]} -eq 0 ] || summary
  [ ${#closing[@]} -eq 0 ] || { echo; printf '%s\n' "${closing[@]}"; }
}

read_tests "$@"
echo "${dir%/}: ${#name_of[@]} tests"
ctest --test-dir "$dir" --output-on-failure --no-tests=error "$@" 2>&1 | report
exit "${PIPESTATUS[0]}"
