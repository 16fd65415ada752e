#!/usr/bin/env bash
# Fuzzes the specification-text parser and the lookup reply scan for a
# bounded time. Argument: the build dir.
exec bash "$(dirname "$0")/fuzz/run_fuzz.sh" "$1"
