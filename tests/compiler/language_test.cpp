// The language as 1990s programs write it, at the translator's edge: the
// refusals and warnings of the newer forms, includes found in a folder,
// files that are no BASIC text, the bound on the errors of one file, and
// the built-in functions of the dialect, none of which may be read as an
// implicit array.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "compiler/translate.h"

namespace {

struct Result {
    bool ok;
    std::string report, cpp;
};

Result translate_text(const std::string& text, const std::string& path = "t.bas") {
    ferixc::Source source;
    source.path = path;
    source.text = text;
    Result r;
    r.ok = ferixc::translate(source, ferixc::DEFAULT_SYMBOL, r.cpp);
    r.report = source.report();
    return r;
}

using namespace std::string_literals;

struct Case {
    std::string program;
    std::string report;
};

const Case CASES[] = {
    {"OPTION BASE 2\n", "t.bas:1:13: error: expected 0 or 1 after OPTION BASE but found number 2\n"},
    {"n = 4\nDIM s AS STRING * n\n", "t.bas:2:5: error: the length of a STRING * n must be a number or a CONST\n"},
    {"PRINT USING \"#\"; 1; USING \"#\"; 2\n", "t.bas:1:27: error: a second USING in one PRINT\n"},
    {"k = LEN(1 + 2)\n", "t.bas:1:11: error: LEN needs a string or a variable\n"},
    {"TYPE a\n x AS INTEGER\nEND TYPE\nTYPE b\n x AS INTEGER\nEND TYPE\nDIM p AS a, q AS b\nSWAP p, q\n",
     "t.bas:8:1: error: type mismatch: SWAP needs two variables of one type\n"},
    {"TYPE a\n x AS INTEGER\nEND TYPE\nDIM p AS a\nPRINT p.y\n", "t.bas:5:7: error: TYPE A has no field Y\n"},
    {"TYPE a\n x AS INTEGER\nEND TYPE\nDIM p AS a\np.x(1) = 2\n",
     "t.bas:5:1: error: 'P.X': a field of a TYPE is not an array\n"},
    {"x = SCREEN(1)\n", "t.bas:1:5: error: wrong number of arguments to SCREEN\n"},
    {"x$ = INPUT$(1, 2, 3)\n", "t.bas:1:6: error: wrong number of arguments to INPUT$\n"},
    {"PRINT SPC(1, 2)\n", "t.bas:1:7: error: wrong number of arguments to SPC\n"},
    {"x = PEN(3)\n", "t.bas:1:5: error: the function PEN is not supported yet\n"},
    {"PRINT 1 + _\n", "t.bas:2:1: error: expected expression but found end of line\n"},
    // A metacommand this translator does not know is said, not dropped.
    {"'$FORM: 'main'\nPRINT 1\n", "t.bas:1:2: warning: unknown metacommand $FORM ignored\n"},
    {"REM $INCLUDE: x.bi\n", "t.bas:1:5: error: expected $INCLUDE: 'file' with the file's name in single quotes\n"},
    // Files that are no BASIC text: one line each.
    {"\xFC\x01\x02\x03\x04\x05\x06",
     "t.bas:1:1: error: this program is in the tokenized (binary) format of DOS-era BASIC editors: save it there "
     "as text (ASCII) and translate that\n"},
    {"PRINT 1\nPRINT 2\nab\0cd\n?\x01\n"s,
     "t.bas:3:3: error: this is not a BASIC program: it holds a zero byte, which no text file does\n"},
    // A UTF-8 byte-order mark is skipped; columns count after it.
    {"\xEF\xBB\xBFPRINT 1 +\n", "t.bas:1:10: error: expected expression but found end of line\n"},
};

TEST(CompilerLanguage, NewFormsAreRefusedOrWarnedAtTheirPlace) {
    for (const auto& c : CASES) {
        const Result r = translate_text(c.program);
        EXPECT_EQ(r.report, c.report) << "program:\n" << c.program;
        EXPECT_EQ(r.ok, c.report.find(": error: ") == std::string::npos) << c.program;
    }
}

// ---- The bound on errors.

TEST(CompilerLanguage, ErrorsStopAtAHundredWithALineSayingSo) {
    std::string program;
    for (int i = 0; i < 5000; ++i) program += "x = \n";
    const Result r = translate_text(program);
    EXPECT_FALSE(r.ok);
    size_t errors = 0;
    for (size_t at = 0; (at = r.report.find(": error: ", at)) != std::string::npos; ++at) ++errors;
    EXPECT_EQ(errors, 100u);
    EXPECT_NE(r.report.find("t.bas:100:5: error: expected expression but found end of line\n"), std::string::npos);
    EXPECT_EQ(r.report.find("t.bas:101:"), std::string::npos);
    const std::string last = "t.bas: too many errors; stopped after 100\n";
    ASSERT_GE(r.report.size(), last.size());
    EXPECT_EQ(r.report.substr(r.report.size() - last.size()), last);
    // A hundred errors exactly: no more were looked for, so the line says so.
    EXPECT_EQ(translate_text("x =\n").report, "t.bas:1:4: error: expected expression but found end of line\n");
}

// Random bytes and a program with thousands of errors end at once with the
// hundred; an executable given as the program with one line.
TEST(CompilerLanguage, InputThatIsNotBasicEndsAtOnce) {
    std::mt19937 random(20);
    std::string noise(1 << 20, ' ');
    for (char& c : noise) c = char(1 + random() % 255);
    std::string many;
    for (int i = 0; i < 80000; ++i) many += "PRINT (\n";
    const std::string dir = ::testing::TempDir();
    for (const auto& [name, text] : {std::pair<std::string, std::string>{"noise", noise}, {"many", many}}) {
        const std::string bas = dir + "/bad_" + name + ".bas", err = dir + "/bad_" + name + ".err";
        std::ofstream(bas, std::ios::binary) << text;
        const auto start = std::chrono::steady_clock::now();
        const int status =
            std::system((std::string(FERIXC_PATH) + " " + bas + " -o " + dir + "/bad.cpp 2> " + err).c_str());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << name;
        EXPECT_LT(seconds, 20.0) << name;
        std::ifstream in(err);
        const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(report.find("too many errors; stopped after 100"), std::string::npos) << name;
    }
    const std::string err = dir + "/exe.err";
    const int status =
        std::system((std::string(FERIXC_PATH) + " " + FERIXC_PATH + " -o " + dir + "/exe.cpp 2> " + err).c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(err);
    std::string line, more;
    std::getline(in, line);
    EXPECT_NE(line.find("this is not a BASIC program: it holds a zero byte"), std::string::npos) << line;
    EXPECT_FALSE(std::getline(in, more)) << more;
}

// ---- Includes, in a folder of their own.

class Includes : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) /
              ("includes_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "lib");
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    Result translate_file(const std::string& name) {
        std::ifstream in(dir / name);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return translate_text(text, (dir / name).string());
    }
    std::string at(const std::string& name) { return (dir / name).lexically_normal().string(); }
};

TEST_F(Includes, AFileIsFoundBesideTheIncluderWhateverTheCaseOfItsName) {
    write("lib/Words.BI", "' the words\n'$INCLUDE: 'more.bi'\n");
    write("lib/more.bi", "CONST HELLO$ = \"hi\"\n");
    write("main.bas", "REM $INCLUDE: 'LIB\\words.bi'\nPRINT HELLO$\n");
    const Result r = translate_file("main.bas");
    EXPECT_TRUE(r.ok) << r.report;
    EXPECT_EQ(r.report, "");
}

TEST_F(Includes, AMissingFileACycleAndErrorsInsideAreReportedWhereTheyAre) {
    write("a.bi", "'$INCLUDE: 'b.bi'\n");
    write("b.bi", "x = 1\n  '$INCLUDE: 'a.bi'\ny = (\n");
    write("main.bas", "PRINT 1\n'$INCLUDE: 'a.bi'\n' $INCLUDE: 'gone.bi'\nz$ = 2\n");
    const Result r = translate_file("main.bas");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.report, at("main.bas") + ":3:3: error: include file not found: 'gone.bi'\n" +
                            at("main.bas") + ":4:6: error: type mismatch: INTEGER where a STRING is needed\n" +
                            at("b.bi") + ":2:4: error: include cycle: 'a.bi' is already being included\n" +
                            at("b.bi") + ":3:6: error: expected expression but found end of line\n");
}

// A statement of an included file tells the statement hook the line of
// its $INCLUDE: the program's line that a reader finds.
TEST_F(Includes, IncludedStatementsReportTheLineOfTheirInclude) {
    write("lib.bi", "PRINT \"included\"\n");
    write("main.bas", "PRINT 1\n\n'$INCLUDE: 'lib.bi'\nPRINT 2\n");
    const Result r = translate_file("main.bas");
    ASSERT_TRUE(r.ok) << r.report;
    // The C++ line of each PRINT passes its line to the statement's end.
    auto line_of = [&](const std::string& text) {
        const size_t at = r.cpp.find(text);
        if (at == std::string::npos) return std::string();
        const size_t start = r.cpp.rfind('\n', at) + 1;
        return r.cpp.substr(start, r.cpp.find('\n', at) - start);
    };
    EXPECT_NE(line_of("\"included\"").find("(3, "), std::string::npos) << line_of("\"included\"");
    EXPECT_NE(line_of("int16_t(2)").find("(4, "), std::string::npos) << line_of("int16_t(2)");
}

// ---- Built-in functions.

// The dialect's functions, written from the language: each one is
// translated as the function (a wrong argument is the function's error)
// or refused by its name; none becomes an array that a program would
// silently read as zeros.
TEST(CompilerLanguage, NoBuiltInFunctionIsReadAsAnImplicitArray) {
    const char* const NUMBERS[] = {
        "ABS", "ASC", "ATN", "CDBL", "CINT", "CLNG", "COS", "CSNG", "CSRLIN", "CVD", "CVDMBF", "CVI", "CVL",
        "CVS", "CVSMBF", "EOF", "ERDEV", "ERL", "ERR", "EXP", "FILEATTR", "FIX", "FRE", "FREEFILE", "INP", "INSTR",
        "INT", "LBOUND", "LEN", "LOC", "LOF", "LOG", "LPOS", "PEEK", "PEN", "PLAY", "PMAP", "POINT", "POS", "RND",
        "SADD", "SCREEN", "SEEK", "SETMEM", "SGN", "SIN", "SQR", "STICK", "STRIG", "TAN", "TIMER", "UBOUND",
        "VAL", "VARPTR", "VARSEG"};
    const char* const STRINGS[] = {"CHR", "COMMAND", "DATE", "ENVIRON", "ERDEV", "HEX", "INKEY", "INPUT",
                                   "IOCTL", "LCASE", "LEFT", "LTRIM", "MID", "MKD", "MKDMBF", "MKI",
                                   "MKL", "MKS", "MKSMBF", "OCT", "RIGHT", "RTRIM", "SPACE", "STR",
                                   "STRING", "TIME", "UCASE", "VARPTR"};
    auto check = [](const std::string& name, const std::string& program) {
        const Result r = translate_text(program);
        std::string lower;
        for (char c : name) lower += char(std::tolower((unsigned char)c));
        EXPECT_EQ(r.cpp.find("ArrayDescriptor* a_" + lower), std::string::npos) << program;
        if (!r.ok) {
            EXPECT_EQ(r.report.find("dimension"), std::string::npos) << program << r.report;
        }
    };
    for (const char* n : NUMBERS) check(n, std::string("x = ") + n + "(1)\n");
    for (const char* n : STRINGS) check(n, std::string("x$ = ") + n + "$(1)\n");
    // And they cannot be assigned as elements either.
    for (const char* n : {"FRE", "VARPTR", "LEN", "INPUT$"}) {
        const Result r = translate_text(std::string(n) + "(1) = 2\n");
        EXPECT_FALSE(r.ok) << n;
    }
}

}  // namespace
