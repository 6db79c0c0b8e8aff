#!/bin/sh
# Configure the project in a fresh scratch folder with the given options, and check the outcome.
# Usage: check-configure.sh CMAKE SOURCE SCRATCH MESSAGE [OPTION...]
#   MESSAGE not empty: the configuration fails, and its error says MESSAGE.
#   MESSAGE empty: it succeeds, with neither INTRO.COM's target nor a test named dos.*.
[ $# -ge 4 ] || { echo "usage: $0 CMAKE SOURCE SCRATCH MESSAGE [OPTION...]" >&2; exit 2; }
cmake=$1 source=$2 scratch=$3 message=$4
shift 4
rm -rf "$scratch"
output=$("$cmake" -S "$source" -B "$scratch" "$@" 2>&1)
status=$?
if [ -n "$message" ]; then
  [ $status -ne 0 ] || { echo "configured, though it should have failed with: $message"; exit 1; }
  printf '%s\n' "$output" | tr '\n' ' ' | tr -s ' ' | grep -qF -- "$message" ||
    { printf '%s\n' "$output"; echo "the error does not say: $message"; exit 1; }
else
  [ $status -eq 0 ] || { printf '%s\n' "$output"; echo "the configuration failed"; exit 1; }
  if "$cmake" --build "$scratch" --target help | grep -q intro_com; then
    echo "INTRO.COM's target is there"; exit 1
  fi
  if (cd "$scratch" && "$(dirname "$cmake")/ctest" -N) | grep -q ' dos\.'; then
    echo "tests named dos.* are there"; exit 1
  fi
fi
rm -rf "$scratch"
