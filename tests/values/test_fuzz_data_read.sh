#!/usr/bin/env bash
# Fuzzes READ over DATA texts for a bounded time. Argument: the build dir.
exec bash "$(dirname "$0")/fuzz/run_fuzz.sh" "$1" data_read "${FERIX_FUZZ_SECONDS:-10}"
