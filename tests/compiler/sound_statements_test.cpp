// The translator and the sound statements: every form of BEEP, SOUND,
// PLAY, PLAY(n), ON PLAY(n) GOSUB and PLAY ON/OFF/STOP is taken, and the
// malformed ones are refused by name with their place.
#include <gtest/gtest.h>

#include <string>

#include "compiler/translate.h"

namespace {

// The result of translate is ignored: only the report is returned, so an empty string means no
// error and no warning.
std::string diagnose(const std::string& text) {
    ferixc::Source source;
    source.path = "t.bas";
    source.text = text;
    std::string cpp;
    ferixc::translate(source, ferixc::DEFAULT_SYMBOL, cpp);
    return source.report();
}

// The label "more" comes after END, so the ON PLAY(4) GOSUB target is defined and the subroutine
// is reached only through that trap.
TEST(SoundStatements, EveryFormTranslates) {
    const char* program =
        "BEEP\n"
        "SOUND 440, 18.2: SOUND f!, 0\n"
        "PLAY \"MB T120 L8 CDE\": PLAY tune$ + \"P4\"\n"
        "PLAY \"T=\" + VARPTR$(t%) + \"X\" + VARPTR$(tune$)\n"
        "ON PLAY(4) GOSUB more\n"
        "PLAY ON: PLAY STOP: PLAY OFF\n"
        "IF PLAY(0) < 2 THEN PRINT PLAY(n%)\n"
        "END\n"
        "more: PLAY \"CDE\": RETURN\n";
    // An empty report is required, so even a warning on any of these forms fails the test.
    EXPECT_EQ(diagnose(program), "");
}

TEST(SoundStatements, MalformedFormsAreRefused) {
    const struct {
        const char* program;
        const char* report;
    } cases[] = {
        {"BEEP 1\n", "t.bas:1:1: error: BEEP takes no arguments\n"},
        {"SOUND 440\n", "t.bas:1:1: error: SOUND needs a frequency and a duration\n"},
        {"SOUND \"a\", 1\n", "t.bas:1:7: error: type mismatch: STRING where a number is needed\n"},
        {"PLAY\n", "t.bas:1:1: error: PLAY needs one string of commands\n"},
        {"PLAY 5\n", "t.bas:1:6: error: type mismatch: INTEGER where a STRING is needed\n"},
        {"x = PLAY(1, 2)\n", "t.bas:1:5: error: wrong number of arguments to PLAY\n"},
        {"ON PLAY(3) GOSUB nowhere\n", "t.bas:1:1: error: label not defined: NOWHERE\n"},
        {"PLAY STOP x\n", "t.bas:1:11: error: expected end of statement but found 'X'\n"},
    };
    // Each report is compared whole, with its file, line, column and wording. A message at a
    // different place fails even when the program is refused.
    for (const auto& c : cases) EXPECT_EQ(diagnose(c.program), c.report) << c.program;
}

}  // namespace
