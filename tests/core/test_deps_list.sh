#!/usr/bin/env bash
# tools/deps.sh against the commands the scripts and tests call: each must
# come from a package it lists for the tests, or from every Debian system.
set -u
BUILD=$1
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
command -v python3 >/dev/null || { echo "FAIL: this check needs python3: install the Debian package python3" >&2; exit 1; }
exec python3 "$SOURCE/tests/core/deps_list_check.py" "$SOURCE" "$BUILD"
