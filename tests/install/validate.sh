#!/bin/sh
# Runs a desktop validator on an installed file: `validate.sh desktop FILE`
# or `validate.sh metainfo FILE`. Exits 77, which ctest counts as skipped,
# where the validator is not installed.
kind=$1
file=$2
case $kind in
  desktop) set -- desktop-file-validate "$file" ;;
  metainfo) set -- appstreamcli validate --no-net "$file" ;;
  *) echo "usage: $0 desktop|metainfo FILE" >&2; exit 2 ;;
esac
if ! command -v "$1" > /dev/null 2>&1; then
  echo "$1 is not installed; not checked"
  exit 77
fi
# desktop-file-validate exits 0 after hints and some warnings, so anything it
# says counts as a failure; appstreamcli fails by its exit status on warnings
# and errors, and its notes pass.
output=$("$@" 2>&1)
status=$?
printf '%s\n' "$output"
if [ "$status" -ne 0 ] || { [ "$kind" = desktop ] && [ -n "$output" ]; }; then
  exit 1
fi
