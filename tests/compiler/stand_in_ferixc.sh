#!/bin/bash
# A stand-in for ferixc in the tests of the ferix command:
#   stand_in_ferixc.sh [--name SYMBOL] input.bas -o output.cpp
# A line "FAIL n" makes it report an error and exit n; "BROKEN" makes it
# write C++ that does not compile; otherwise the program it writes prints
# the text of the first PRINT "...", its command line and its current
# folder, then ends. Each call appends the input's name to $STANDIN_LOG
# and first sleeps $STANDIN_SLEEP seconds when that is set.
input=""; output=""
while [ $# -gt 0 ]; do
    case "$1" in
        --name) shift ;;
        -o) output="$2"; shift ;;
        *) input="$1" ;;
    esac
    shift
done
[ -n "${STANDIN_LOG:-}" ] && echo "$input" >>"$STANDIN_LOG"
[ -n "${STANDIN_SLEEP:-}" ] && sleep "$STANDIN_SLEEP"  # a slow translation
if code=$(sed -n 's/^FAIL \([0-9]*\)$/\1/p' "$input" | head -1); [ -n "$code" ]; then
    echo "$input:2:7: error: the stand-in refuses this" >&2
    exit "$code"
fi
if grep -q BROKEN "$input"; then echo "this is not C++" >"$output"; exit 0; fi
text=$(sed -n 's/^PRINT "\(.*\)"$/\1/p' "$input" | head -1)
cat >"$output" <<CPP
#include <filesystem>
#include <string>
#include "runtime/core/program.h"
#include "runtime/screen/text.h"
namespace {
void say(const std::string& t) {
    start_print_bytes(t.size());
    print_bytes(reinterpret_cast<const uint8_t*>(t.data()), t.size(), 1);
}
void main_module(void*) {
    enter_main_module();
    say(R"stand-in($text)stand-in");
#ifdef FERIX_FROM_PREFIX
    say("prefix");
#endif
    say("[" + command_line_text() + "]");
    say(std::filesystem::current_path().string());
    end_program();
}
}  // namespace
extern const TranslatedProgram BASIC_PROGRAM;
const TranslatedProgram BASIC_PROGRAM = {nullptr, main_module, nullptr};
CPP
