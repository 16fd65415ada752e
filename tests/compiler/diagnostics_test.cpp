// The translator's diagnostics: each malformed program gives exactly its
// file:line:column and message, every error of a file comes in one run,
// and the command exits with 1 and writes nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "compiler/translate.h"

namespace {

// Translates text as if it were a file named t.bas and returns the report, which is empty when the
// program is accepted. The check that translate's result is the opposite of source.failed()
// records a failure without stopping, so the report is still returned and compared by the caller.
std::string diagnose(const std::string& text) {
    ferixc::Source source;
    source.path = "t.bas";
    source.text = text;
    std::string cpp;
    bool ok = ferixc::translate(source, ferixc::DEFAULT_SYMBOL, cpp);
    EXPECT_EQ(ok, !source.failed());
    return source.report();
}

// One malformed or valid program and the whole report it must give, every error line in order; an
// empty report means the program must translate without error.
struct Case {
    const char* program;
    const char* report;
};

// Each program is translated on its own, and columns count from 1 with the end of the line as one
// column past the last character. For example, "PRINT 1 +" is nine characters, so the missing
// expression after '+' is reported at column 10. Where a report holds several lines, all of them
// must appear, in that order, from a single run.
const Case CASES[] = {
    {"PRINT 1 +\n", "t.bas:1:10: error: expected expression but found end of line\n"},
    {"IF x THEN\nPRINT 1\n", "t.bas:1:1: error: block IF without END IF\n"},
    {"FOR i = 1 TO 3\nPRINT i\n", "t.bas:1:1: error: FOR without NEXT\n"},
    {"PRINT 1\n  NEXT i\n", "t.bas:2:3: error: NEXT without FOR\n"},
    {"WEND\n", "t.bas:1:1: error: WEND without WHILE\n"},
    {"DO\nLOOP WHILE\n", "t.bas:2:11: error: expected expression but found end of line\n"},
    {"SELECT CASE 1\nCASE 1\n", "t.bas:1:1: error: SELECT CASE without END SELECT\n"},
    {"SELECT CASE 1\nCASE ELSE\nCASE 2\nEND SELECT\n", "t.bas:3:1: error: CASE after CASE ELSE\n"},
    {"FOR i = 1 TO 2\nNEXT j\n", "t.bas:2:6: error: NEXT J does not match FOR I\n"},
    {"GOTO nowhere\n", "t.bas:1:1: error: label not defined: NOWHERE\n"},
    {"start:\nstart:\n", "t.bas:2:1: error: duplicate label 'START'\n"},
    {"x$ = 5\n", "t.bas:1:6: error: type mismatch: INTEGER where a STRING is needed\n"},
    {"y = \"a\" + 1\n", "t.bas:1:9: error: type mismatch: '+' between a STRING and a number\n"},
    {"PRINT LEFT$(\"abc\")\n", "t.bas:1:7: error: wrong number of arguments to LEFT$\n"},
    {"CALL nothing(1)\n", "t.bas:1:1: error: subprogram not defined: NOTHING\n"},
    {"SUB s (a)\nEND SUB\ns 1, 2\n", "t.bas:3:1: error: argument-count mismatch: S takes 1, given 2\n"},
    {"CONST c = 1\nc = 2\n", "t.bas:2:1: error: 'C' is a constant and cannot be assigned\n"},
    {"x = 32768%\n", "t.bas:1:5: error: overflow: 32768 is not an INTEGER\n"},
    {"PRINT @\n", "t.bas:1:7: error: unexpected character '@'\n"},
    {"PRINT \x01\n", "t.bas:1:7: error: unexpected byte 0x01\n"},
    {"EXIT FOR\n", "t.bas:1:1: error: EXIT FOR outside FOR\n"},
    // A condition is a number: a string is refused, not tested.
    {"IF \"a\" THEN PRINT 1\n", "t.bas:1:4: error: type mismatch: STRING where a number is needed\n"},
    {"a$ = \"x\"\nDO WHILE a$\nLOOP\n", "t.bas:2:10: error: type mismatch: STRING where a number is needed\n"},
    // A field line that fails on its first token is stepped over, not retried for ever.
    {"TYPE g\n  ELSE  bill AS DOUBLE\nEND TYPE\n", "t.bas:2:3: error: expected a name but found 'ELSE'\n"},
    {"SUB s\nRESUME NEXT\nEND SUB\n", "t.bas:2:1: error: RESUME belongs in the module's error handler\n"},
    {"SUB s\nSUB t\nEND SUB\nEND SUB\n",
     "t.bas:2:1: error: SUB inside a procedure\nt.bas:4:1: error: END SUB without SUB\n"},
    {"FUNCTION f\nEND SUB\n", "t.bas:1:1: error: FUNCTION without END FUNCTION\n"},
    // A DECLARE of a procedure never defined is an error only where it is called.
    {"DECLARE SUB missing ()\nPRINT 1\n", ""},
    {"DECLARE SUB missing ()\nCALL missing\n", "t.bas:2:1: error: subprogram not defined: MISSING\n"},
    {"DECLARE FUNCTION f% (a)\nPRINT f%(1)\n", "t.bas:2:7: error: FUNCTION F is declared but not defined\n"},
    // Files.
    {"OPEN \"f\" FOR READING AS #1\n",
     "t.bas:1:14: error: expected RANDOM, BINARY, INPUT, OUTPUT or APPEND but found 'READING'\n"},
    {"OPEN \"f\" FOR INPUT #1\n", "t.bas:1:20: error: expected AS but found '#'\n"},
    {"OPEN \"f\" FOR INPUT ACCESS NONE AS #1\n",
     "t.bas:1:27: error: expected READ, WRITE or READ WRITE after ACCESS but found 'NONE'\n"},
    {"OPEN \"f\" FOR RANDOM LOCK ALL AS #1\n",
     "t.bas:1:26: error: expected READ, WRITE or READ WRITE after LOCK but found 'ALL'\n"},
    {"OPEN \"f\" FOR OUTPUT AS #1 LEN 5\n", "t.bas:1:31: error: expected '=' but found number 5\n"},
    {"OPEN \"O\", #1\n", "t.bas:1:13: error: expected ',' but found end of line\n"},
    {"OPEN 1, 2, 3\n", "t.bas:1:6: error: type mismatch: INTEGER where a STRING is needed\n"},
    {"PRINT #1 \"x\"\n", "t.bas:1:10: error: expected ',' but found string\n"},
    {"PRINT #1, USING \"##\";\n", "t.bas:1:1: error: PRINT USING needs a value to format\n"},
    {"INPUT #1, 5\n", "t.bas:1:11: error: expected a variable but found number 5\n"},
    {"LINE INPUT #1, n\n", "t.bas:1:16: error: type mismatch: LINE INPUT # needs a string variable\n"},
    {"FIELD #1, 10 AS n%\n", "t.bas:1:17: error: FIELD needs a variable-length string variable\n"},
    {"DIM f AS STRING * 4\nFIELD #1, 4 AS f\n", "t.bas:2:16: error: FIELD needs a variable-length string variable\n"},
    {"FIELD #1, 10 a$\n", "t.bas:1:14: error: expected AS but found 'A$'\n"},
    {"GET #1, , 5\n", "t.bas:1:11: error: expected a variable but found number 5\n"},
    {"LSET n = \"x\"\n", "t.bas:1:6: error: type mismatch: LSET needs a string variable\n"},
    {"LOCK #1, TO\n", "t.bas:1:12: error: expected expression but found end of line\n"},
    {"SEEK #1\n", "t.bas:1:8: error: expected ',' but found end of line\n"},
    {"NAME \"a\" \"b\"\n", "t.bas:1:10: error: expected AS but found string\n"},
    {"KILL\n", "t.bas:1:5: error: expected expression but found end of line\n"},
    {"x = TAB(10)\n", "t.bas:1:5: error: TAB belongs in a PRINT, PRINT # or LPRINT list\n"},
    {"x = EOF(1, 2)\n", "t.bas:1:5: error: wrong number of arguments to EOF\n"},
    {"x = LOF\n", "t.bas:1:5: error: wrong number of arguments to LOF\n"},
    {"EOF(1) = 2\n", "t.bas:1:1: error: 'EOF' is a function and cannot be assigned\n"},
    // Graphics statements.
    {"LINE (0, 0)-(10, 10), 4, X\n", "t.bas:1:26: error: expected B or BF but found 'X'\n"},
    {"LINE (0, 0)\n", "t.bas:1:12: error: expected '-' but found end of line\n"},
    {"LINE (0, 0)-STEP 1, 1\n", "t.bas:1:18: error: expected '(' but found number 1\n"},
    {"PSET 1, 2\n", "t.bas:1:6: error: expected '(' but found number 1\n"},
    {"CIRCLE (1, 1)\n", "t.bas:1:14: error: expected ',' but found end of line\n"},
    {"CIRCLE (1, 1), 5, 1, 2, 3, 4, 5\n", "t.bas:1:31: error: too many arguments to CIRCLE\n"},
    {"VIEW (0, 0)-(1)\n", "t.bas:1:15: error: expected ',' but found ')'\n"},
    {"WINDOW (0, 0)\n", "t.bas:1:14: error: expected '-' but found end of line\n"},
    {"PAINT (1, 1), \"ab\"\n", "t.bas:1:15: error: PAINT with a tile pattern is not supported\n"},
    {"DRAW 5\n", "t.bas:1:6: error: type mismatch: INTEGER where a STRING is needed\n"},
    {"PUT (1, 1), a, NOR\n", "t.bas:1:16: error: expected PSET, PRESET, AND, OR or XOR but found 'NOR'\n"},
    {"GET (1, 1)-(2, 2), 5\n", "t.bas:1:20: error: expected an array but found number 5\n"},
    {"PUT (0, 0), nothing\n", "t.bas:1:13: error: array 'NOTHING' is not dimensioned\n"},
    {"DIM a$(5)\nGET (0, 0)-(1, 1), a$\n", "t.bas:2:20: error: GET needs a numeric array\n"},
    {"DIM a(5)\nPALETTE USING a\n", "t.bas:2:15: error: PALETTE USING needs an INTEGER or LONG array\n"},
    {"x = POINT(1, 2, 3)\n", "t.bas:1:5: error: wrong number of arguments to POINT\n"},
    {"x = PMAP(10, 0)\n", "t.bas:1:5: error: the function PMAP is not supported yet\n"},
    {"WIDTH \"LPT1:\", 80\n", "t.bas:1:7: error: WIDTH of a device is not supported yet\n"},
    {"WIDTH\n", "t.bas:1:1: error: WIDTH needs columns or rows\n"},
    {"WIDTH 40, 25, 1\n", "t.bas:1:1: error: too many arguments to WIDTH\n"},
    {"x = VARPTR$(a(1))\n", "t.bas:1:13: error: VARPTR$ needs a simple variable\n"},
    {"CONST k = 1\nd$ = VARPTR$(k)\n", "t.bas:2:14: error: VARPTR$ needs a variable, not the constant 'K'\n"},
    {"SUB s\nx = 1\nd$ = VARPTR$(x)\nEND SUB\n",
     "t.bas:3:14: error: VARPTR$ of 'X', a procedure's own variable, is not supported: use a module-level or SHARED one\n"},
    {"TYPE p\n  x AS INTEGER\nEND TYPE\nDIM r AS p\nd$ = VARPTR$(r)\n",
     "t.bas:5:14: error: VARPTR$ of a record or a fixed-length string is not supported\n"},
    {"x = 1\nnothing\n", "t.bas:2:1: error: expected '=' after NOTHING (or a SUB of that name)\n"},
    // Network functions and the SHELL options.
    {"c = OPENCLIENT(\"TCP/IP:1:h\", 2)\n", "t.bas:1:5: error: wrong number of arguments to OPENCLIENT\n"},
    {"h = OPENHOST(80)\n", "t.bas:1:14: error: type mismatch: INTEGER where a STRING is needed\n"},
    {"a$ = CONNECTIONADDRESS$(\"h\")\n", "t.bas:1:25: error: type mismatch: STRING where a number is needed\n"},
    {"x = SHELL(\"ls\", NOWAIT)\n", "t.bas:1:17: error: SHELL as a function waits for its command: NOWAIT is for the statement\n"},
    {"SHELL \"ls\", LOUD\n", "t.bas:1:13: error: expected HIDE or NOWAIT after the SHELL command\n"},
    {"SHELL \"ls\", HIDE, HIDE\n", "t.bas:1:19: error: HIDE given twice to SHELL\n"},
    // Functions of the language not translated are refused, not taken for arrays.
    {"PRINT VARPTR(x)\n", "t.bas:1:7: error: the function VARPTR is not supported yet\n"},
    {"WRITE 1,\n", "t.bas:1:9: error: expected expression but found end of line\n"},
    {"PRINT HEX$(\"a\")\n", "t.bas:1:12: error: type mismatch: a number is needed\n"},
    {"SUB s\nCLEAR\nEND SUB\n", "t.bas:2:1: error: CLEAR belongs in the module, not in a SUB, FUNCTION or DEF FN\n"},
    {"CLEAR \"big\"\n", "t.bas:1:7: error: type mismatch: STRING where a number is needed\n"},
    {"ON COM(1) GOSUB 10\n10 END\n", "t.bas:1:4: error: ON COM (an event trap) is not supported yet\n"},
    // Arrays, DEF FN.
    {"DIM a(1 TO 2, 3)\nPRINT a(1)\n", "t.bas:2:7: error: wrong number of dimensions: A has 2\n"},
    {"REDIM a(1 TO 2)\nREDIM a(1, 2)\n", "t.bas:2:7: error: wrong number of dimensions: A has 1\n"},
    {"DIM m(2, 2)\nPRINT UBOUND(m, 1, 2)\n", "t.bas:2:7: error: wrong number of arguments to UBOUND\n"},
    {"PRINT LBOUND(x)\n", "t.bas:1:14: error: array 'X' is not dimensioned\n"},
    {"ERASE nothing\n", "t.bas:1:1: error: array 'NOTHING' is not dimensioned\n"},
    {"SUB s\nSHARED q()\nEND SUB\n", "t.bas:2:8: error: array 'Q' is not dimensioned in the module\n"},
    {"DIM a(1 TO 2)\nSUB s (b() AS STRING)\nEND SUB\ns a()\n", "t.bas:4:3: error: type mismatch: array A for parameter B()\n"},
    {"DIM c(1 TO 2) AS STRING * 4\nSUB s (v() AS STRING * 5)\nEND SUB\ns c()\n",
     "t.bas:4:3: error: type mismatch: array C for parameter V()\n"},
    {"DIM b(1 TO 2) AS STRING * 0\n", "t.bas:1:5: error: the length of a STRING * n must be 1 to 32767\n"},
    {"TYPE t\n  a(3) AS INTEGER\nEND TYPE\n", "t.bas:2:3: error: array fields in a TYPE are not supported\n"},
    {"DEF FNf (x)\nFNf = x\n", "t.bas:1:1: error: DEF FN without END DEF\n"},
    {"DEF FNf (x) PRINT\n", "t.bas:1:13: error: expected '=' or the end of the line after DEF FNF but found 'PRINT'\n"},
    {"DEF FNf (a())\nEND DEF\n", "t.bas:1:10: error: a DEF FN parameter cannot be an array\n"},
    {"x = 1\nEXIT DEF\n", "t.bas:2:1: error: EXIT DEF outside a DEF FN block\n"},
    {"DEF FNf\nSUB s\nEND SUB\nEND DEF\nDEF FNh\nEND DEF\n",
     "t.bas:1:1: error: DEF FN without END DEF\nt.bas:2:1: error: SUB inside a DEF FN\n"
     "t.bas:4:1: error: END DEF without DEF\n"},
};

// All cases share one test, so the program text is streamed with each failed comparison to show
// which case went wrong; a failure does not stop the loop.
TEST(CompilerDiagnostics, EachMalformedProgramGivesItsPlaceAndMessage) {
    for (const auto& c : CASES) EXPECT_EQ(diagnose(c.program), c.report) << "program:\n" << c.program;
}

TEST(CompilerDiagnostics, AllErrorsOfAFileComeInOneRunAndRecoveryGoesOn) {
    EXPECT_EQ(diagnose("a = 1: b = : c = 2\nPRINT \"fine\"\nIF THEN\nGOSUB nowhere\nq$ = 1\n"),
              "t.bas:1:12: error: expected expression but found ':'\n"
              "t.bas:3:4: error: expected expression but found 'THEN'\n"
              "t.bas:4:1: error: label not defined: NOWHERE\n"
              "t.bas:5:6: error: type mismatch: INTEGER where a STRING is needed\n");
}

// Empty text, blank lines only, a lone comment, CRLF line ends, a numbered line that jumps to
// itself and a single-line IF with ELSE must each give an empty report.
TEST(CompilerDiagnostics, ValidProgramsHaveNone) {
    for (const char* program : {"", "\n\n", "' only a comment\n", "PRINT\r\nEND\r\n", "10 PRINT 1: GOTO 10\n",
                                "x = 1: IF x THEN PRINT \"a\" ELSE PRINT \"b\"\n"})
        EXPECT_EQ(diagnose(program), "") << program;
}

// The command: exit status 1, the report on standard error, no output file.
TEST(CompilerDiagnostics, TheCommandExitsWithOneAndWritesNoFile) {
    // The output file is removed first, so the final check sees only what this run wrote and not a
    // file left by an earlier run in the same temporary folder.
    std::string dir = ::testing::TempDir();
    std::string bas = dir + "/broken.bas", cpp = dir + "/broken.cpp", err = dir + "/broken.err";
    std::remove(cpp.c_str());
    // The temporary ofstream writes and closes the file at the end of the statement, so the source
    // is complete before the command reads it.
    std::ofstream(bas) << "PRINT 1\nGOTO away\nx$ = 2\n";
    // Standard error goes to its own file through the shell, so the report can be read back and
    // compared exactly.
    std::string command = std::string(FERIXC_PATH) + " " + bas + " -o " + cpp + " 2> " + err;
    int status = std::system(command.c_str());
    // system returns a wait status; if the translator was killed by a signal, WIFEXITED is false
    // and the test stops before reading an exit code that would mean nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(err);
    std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(report, bas + ":2:1: error: label not defined: AWAY\n" + bas +
                          ":3:6: error: type mismatch: INTEGER where a STRING is needed\n");
    // An ifstream on a missing file is not good(), so this holds only if the translator left no
    // output file behind after failing.
    EXPECT_FALSE(std::ifstream(cpp).good());
}

}  // namespace

namespace {

// Joins n copies of piece; n of zero or less gives an empty string.
std::string repeat(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

// Expressions and blocks nest at most 200 levels. One level more is
// refused once, at the token or statement that opens it, and the next
// statement is read as usual (its own error is found too).
TEST(CompilerDiagnostics, NestingBeyondTwoHundredLevelsIsRefusedAndRecovered) {
    const std::string expr = "expression nested too deeply (more than 200 levels)";
    const std::string blocks = "blocks nested too deeply (more than 200 levels)";
    // "q$ = 1" always gives a type mismatch at column 6, so its error in each report shows that
    // reading resumed after the refused construct.
    const std::string next = "q$ = 1\n";  // line 2 or after the construct
    // Builds that follow-on error for whatever line "q$ = 1" lands on in a given program.
    auto mismatch = [](int line) {
        return "t.bas:" + std::to_string(line) + ":6: error: type mismatch: INTEGER where a STRING is needed\n";
    };
    struct Row {
        std::string program, report;
    };
    // Expression columns count from "x = ", which is four characters. The 201st '(' stands at 4 +
    // 201 = 205. Each "NOT " is four characters, so the 201st NOT begins at 4 + 200*4 + 1 = 805.
    // The '(' of the 201st "ABS(" is at 4 + 200*4 + 4 = 808. After "x = 1", each " + 1" adds four
    // characters, so the 201st '+' is at 5 + 200*4 + 2 = 807. Each "IF 1 THEN " is ten characters,
    // so the 201st IF starts at 200*10 + 1 = 2001.
    const Row rows[] = {
        // '(' number 201 stands at column 5 + 200.
        {"x = " + repeat("(", 201) + "1" + repeat(")", 201) + "\n" + next,
         "t.bas:1:205: error: " + expr + "\n" + mismatch(2)},
        {"x = " + repeat("-", 201) + "1\n" + next, "t.bas:1:205: error: " + expr + "\n" + mismatch(2)},
        {"x = " + repeat("NOT ", 201) + "1\n" + next, "t.bas:1:805: error: " + expr + "\n" + mismatch(2)},
        // The '(' of the 201st ABS.
        {"x = " + repeat("ABS(", 201) + "1" + repeat(")", 201) + "\n" + next,
         "t.bas:1:808: error: " + expr + "\n" + mismatch(2)},
        // 201 operators one over the other: the last '+' is refused.
        {"x = 1" + repeat(" + 1", 201) + "\n" + next, "t.bas:1:807: error: " + expr + "\n" + mismatch(2)},
        {"x = 1" + repeat(" ^ 2", 201) + "\n" + next, "t.bas:1:807: error: " + expr + "\n" + mismatch(2)},
        // Block 201 is refused at its statement, stepped over to its end.
        {repeat("IF 1 THEN\n", 201) + "x = 1\n" + repeat("END IF\n", 201) + next,
         "t.bas:201:1: error: " + blocks + "\n" + mismatch(404)},
        {repeat("DO\n", 201) + "EXIT DO\n" + repeat("LOOP WHILE 0\n", 201) + next,
         "t.bas:201:1: error: " + blocks + "\n" + mismatch(404)},
        {repeat("FOR i = 1 TO 2\n", 200) + "FOR j = 1 TO 2: NEXT j\n" + repeat("NEXT\n", 200) + next,
         "t.bas:201:1: error: " + blocks + "\n" + mismatch(402)},
        {repeat("WHILE 0\nSELECT CASE 1\nCASE 1\n", 100) + "WHILE 0: WEND\n" + repeat("END SELECT\nWEND\n", 100) + next,
         "t.bas:301:1: error: " + blocks + "\n" + mismatch(502)},
        // Single-line IFs: the rest of the line is stepped over.
        {repeat("IF 1 THEN ", 201) + "PRINT 1\n" + next, "t.bas:1:2001: error: " + blocks + "\n" + mismatch(2)},
    };
    // Programs run to thousands of characters, so only the first 80 are shown when a row fails.
    for (const auto& row : rows) EXPECT_EQ(diagnose(row.program), row.report) << row.program.substr(0, 80);
    // 200 levels of each are taken.
    for (const std::string& program :
         {"x = " + repeat("(", 200) + "1" + repeat(")", 200) + "\n", "x = " + repeat("-", 200) + "1\n",
          "x = 1" + repeat(" + 1", 200) + "\n", repeat("IF 1 THEN\n", 200) + repeat("END IF\n", 200),
          repeat("IF 1 THEN ", 200) + "PRINT 1\n"})
        EXPECT_EQ(diagnose(program), "") << program.substr(0, 80);
}

// The command with 100,000 levels: the report and exit status 1, at once,
// not a crash from an exhausted stack.
TEST(CompilerDiagnostics, HundredThousandLevelsEndInADiagnosticNotACrash) {
    // Each program runs through the real command rather than in-process, so a stack overflow shows
    // up as a crashed child process and not as a crash of the test binary.
    const std::string dir = ::testing::TempDir();
    struct Row {
        std::string name, program, report;
    };
    const Row rows[] = {
        {"parens", "x = " + repeat("(", 100000) + "1\n", ":1:205: error: expression nested too deeply (more than 200 levels)\n"},
        {"ifs", repeat("IF 1 THEN\n", 100000) + repeat("END IF\n", 100000),
         ":201:1: error: blocks nested too deeply (more than 200 levels)\n"},
        {"dos", repeat("DO\n", 100000) + repeat("LOOP\n", 100000),
         ":201:1: error: blocks nested too deeply (more than 200 levels)\n"},
        {"mixed", repeat("DO\nIF 1 THEN\n", 50000) + repeat("END IF\nLOOP\n", 50000),
         ":201:1: error: blocks nested too deeply (more than 200 levels)\n"},
    };
    // Files are named after the row, so a failing row's source and report stay in the temporary
    // folder to be looked at.
    for (const auto& row : rows) {
        const std::string bas = dir + "/deep_" + row.name + ".bas", cpp = dir + "/deep_" + row.name + ".cpp",
                          err = dir + "/deep_" + row.name + ".err";
        std::ofstream(bas) << row.program;
        const auto start = std::chrono::steady_clock::now();
        // The command's wall time is measured around system, which waits for the child process to
        // exit.
        const int status = std::system((std::string(FERIXC_PATH) + " " + bas + " -o " + cpp + " 2> " + err).c_str());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A translator that ran out of stack dies from a signal, so WIFEXITED fails here and the
        // row is skipped without comparing a report.
        ASSERT_TRUE(WIFEXITED(status)) << row.name;
        EXPECT_EQ(WEXITSTATUS(status), 1) << row.name;
        // The 30-second bound catches work that grows too fast with depth even when the right
        // report is eventually produced.
        EXPECT_LT(seconds, 30.0) << row.name;
        std::ifstream in(err);
        const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The expected report is stored without its path, and the path given to the command is
        // prefixed here.
        EXPECT_EQ(report, bas + row.report) << row.name;
    }
}

// Nested function calls are worked out once each: forty levels translate
// at once (each level used to double the work).
TEST(CompilerDiagnostics, DeeplyNestedCallsTranslate) {
    // Each of the 40 rounds wraps the expression in ABS and INT, making 80 nested calls, within
    // the 200-level limit, so the report must be empty.
    std::string e = "1";
    for (int i = 0; i < 40; ++i) e = "ABS(INT(" + e + "))";
    EXPECT_EQ(diagnose("x = " + e + "\n"), "");
}

}  // namespace
