#!/usr/bin/env bash
# Fuzzes the fields of INPUT # and LINE INPUT # for a bounded time.
# Argument: the build dir.
exec bash "$(dirname "$0")/../values/fuzz/run_fuzz.sh" "$1" input_fields "${FERIX_FUZZ_SECONDS:-10}"
