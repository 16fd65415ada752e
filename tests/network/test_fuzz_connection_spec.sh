#!/usr/bin/env bash
# Fuzzes the specification-text parser and the lookup reply scan for a
# bounded time. Argument: the build dir.
here=$(dirname "$0")
exec bash "$here/../values/fuzz/run_fuzz.sh" "$1" connection_spec "${FERIX_FUZZ_SECONDS:-10}" "$here/fuzz"
