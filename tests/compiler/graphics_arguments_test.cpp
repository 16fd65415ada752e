// The graphics statements' optional parts reach the runtime as its flags
// words say: random statements, each part present or left out, are
// translated, and the call's flags (and LINE's kind, PUT's action) are
// compared with a model of the statement forms and their flag bits.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "compiler/translate.h"

namespace {

// The top-level arguments of the first call of function in the C++.
std::vector<std::string> call_arguments(const std::string& cpp, const std::string& function) {
    // Searches for the first "function(" in the text and splits what follows at commas outside
    // nested parentheses. Trace for "f(a, g(b, c), d)": the arguments are "a", "g(b, c)" and "d".
    // If the call is not found, the result is an empty vector, so the callers' size checks fail.
    size_t at = cpp.find(function + "(");
    if (at == std::string::npos) return {};
    // Starts with one empty argument, so a call with no top-level comma gives exactly one.
    std::vector<std::string> args(1);
    int depth = 0;
    for (size_t i = at + function.size() + 1; i < cpp.size(); ++i) {
        char c = cpp[i];
        if (c == '(') ++depth;
        // A ')' seen at depth 0 closes the call itself. A nested ')' only lowers the depth and is
        // kept as part of its argument.
        if (c == ')' && depth-- == 0) break;
        if (c == ',' && depth == 0) args.emplace_back();
        else if (c != ' ' || !args.back().empty()) args.back() += c;
    }
    return args;
}

// EXPECT_TRUE rather than ASSERT, so a refused program still returns its (likely empty) arguments.
// The source's report is appended to the failure message.
std::vector<std::string> translated_call(const std::string& program, const std::string& function) {
    ferixc::Source source;
    source.path = "t.bas";
    source.text = program;
    std::string cpp;
    EXPECT_TRUE(ferixc::translate(source, ferixc::DEFAULT_SYMBOL, cpp)) << program << source.report();
    return call_arguments(cpp, function);
}

// ", a, , c" from optional parts; trailing parts left out are not written.
std::string optional_tail(const std::vector<std::string>& parts) {
    // Only trailing empty parts are dropped; an empty part in the middle stays as a gap. For
    // example, {"5", "", "&HF0F0"} gives ", 5, , &HF0F0", and {"", "B", ""} gives ", , B".
    size_t last = parts.size();
    while (last > 0 && parts[last - 1].empty()) --last;
    std::string out;
    for (size_t i = 0; i < last; ++i) out += ", " + parts[i];
    return out;
}

struct Random {
    // A fixed seed makes every run translate the same sequence of statements, so a failure can be
    // reproduced.
    std::mt19937 engine{20261211};
    bool coin() { return std::uniform_int_distribution<int>(0, 1)(engine) != 0; }
    // Returns a value in 0..n-1, so n must be at least 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine); }
};

constexpr int ROUNDS = 300;

TEST(CompilerGraphicsArguments, LineFlagsAndKind) {
    Random r;
    for (int round = 0; round < ROUNDS; ++round) {
        // 0 leaves out the start point, as in "LINE -(3, 4)".
        int first = r.below(3);  // none, plain, STEP
        bool step2 = r.coin(), colour = r.coin(), style = r.coin();
        // kind 0 means no box part, 1 means B and 2 means BF; it is also the value expected as
        // LINE's kind argument.
        int kind = r.below(3);
        std::string text = "SCREEN 12\nLINE ";
        if (first) text += std::string(first == 2 ? "STEP" : "") + "(1, 2)";
        text += std::string("-") + (step2 ? "STEP" : "") + "(3, 4)";
        text += optional_tail({colour ? "5" : "", kind == 1 ? "B" : kind == 2 ? "BF" : "", style ? "&HF0F0" : ""}) + "\n";
        // Flag bits: 1 start point given, 2 end point STEP, 4 start point STEP, 8 colour, 16
        // style. For example, "LINE STEP(1, 2)-(3, 4), , BF" gives 1|4 = 5 with kind 2.
        uint32_t flags = (first ? 1 : 0) | (step2 ? 2 : 0) | (first == 2 ? 4 : 0) | (colour ? 8 : 0) | (style ? 16 : 0);
        auto args = translated_call(text, "draw_line");
        // draw_line is expected to take eight arguments, with the kind at index 5 and the flags at
        // index 7.
        ASSERT_EQ(args.size(), 8u) << text;
        EXPECT_EQ(args[5], std::to_string(kind)) << text;
        EXPECT_EQ(args[7], std::to_string(flags)) << text;
    }
}

TEST(CompilerGraphicsArguments, CirclePaintAndPointFlags) {
    Random r;
    for (int round = 0; round < ROUNDS; ++round) {
        bool step = r.coin(), c = r.coin(), start = r.coin(), end = r.coin(), aspect = r.coin();
        // The radius 3 is always written. Only the colour, start, end and aspect parts are
        // optional, and they take bits 2, 4, 8 and 16 after STEP's bit 1.
        std::string text = std::string("CIRCLE ") + (step ? "STEP" : "") + "(1, 2), 3" +
                           optional_tail({c ? "4" : "", start ? "0.5" : "", end ? "1.5" : "", aspect ? "2" : ""}) + "\n";
        auto args = translated_call(text, "draw_circle");
        ASSERT_EQ(args.size(), 8u) << text;
        uint32_t flags = (step ? 1 : 0) | (c ? 2 : 0) | (start ? 4 : 0) | (end ? 8 : 0) | (aspect ? 16 : 0);
        EXPECT_EQ(args[7], std::to_string(flags)) << text;

        // PAINT reuses this round's step coin, so its STEP bit follows CIRCLE's.
        bool fill = r.coin(), border = r.coin(), background = r.coin();
        text = std::string("PAINT ") + (step ? "STEP" : "") + "(1, 2)" +
               optional_tail({fill ? "4" : "", border ? "5" : "", background ? "6" : ""}) + "\n";
        args = translated_call(text, "paint_area");
        ASSERT_EQ(args.size(), 5u) << text;
        flags = (step ? 1 : 0) | (fill ? 2 : 0) | (border ? 4 : 0) | (background ? 8 : 0);
        EXPECT_EQ(args[4], std::to_string(flags)) << text;

        bool preset = r.coin();
        // PSET and PRESET reuse c as the colour coin. They share the bit layout 1 for STEP and 2
        // for colour, and differ only in the runtime function called.
        text = std::string(preset ? "PRESET " : "PSET ") + (step ? "STEP" : "") + "(1, 2)" + (c ? ", 7" : "") + "\n";
        args = translated_call(text, preset ? "unplot_point" : "plot_point");
        ASSERT_EQ(args.size(), 4u) << text;
        EXPECT_EQ(args[3], std::to_string((step ? 1 : 0) | (c ? 2 : 0))) << text;
    }
}

TEST(CompilerGraphicsArguments, ViewAndWindowFlags) {
    Random r;
    for (int round = 0; round < ROUNDS; ++round) {
        bool rect = r.coin(), screen = r.coin(), fill = r.coin(), border = r.coin();
        std::string text = std::string("VIEW ") + (screen ? "SCREEN " : "") + (rect ? "(1, 2)-(30, 40)" : "") +
                           optional_tail({fill ? "4" : "", border ? "5" : ""}) + "\n";
        // With no SCREEN, no rectangle and no tail, the statement is written as a bare "VIEW"
        // without a trailing blank.
        if (text == "VIEW \n") text = "VIEW\n";
        auto args = translated_call(text, "set_graphics_viewport");
        ASSERT_EQ(args.size(), 7u) << text;
        uint32_t flags = (rect ? 1 : 0) | (screen ? 2 : 0) | (fill ? 4 : 0) | (border ? 8 : 0);
        EXPECT_EQ(args[6], std::to_string(flags)) << text;

        // WINDOW reuses the rect and screen coins and has no optional tail.
        text = std::string("WINDOW ") + (screen ? "SCREEN " : "") + (rect ? "(1, 2)-(30, 40)" : "") + "\n";
        args = translated_call(text, "set_window");
        ASSERT_EQ(args.size(), 5u) << text;
        EXPECT_EQ(args[4], std::to_string((rect ? 1 : 0) | (screen ? 2 : 0))) << text;
    }
}

TEST(CompilerGraphicsArguments, GetAndPutFlagsAndActions) {
    static const char* const ACTIONS[] = {"", "XOR", "PSET", "PRESET", "AND", "OR"};
    // Paired with ACTIONS by index. An empty action (the part left out) is expected to reach the
    // runtime as code 5. Index 0 with the transparent part gives ", , 0".
    static const int ACTION_CODES[] = {5, 0, 1, 2, 3, 4};
    Random r;
    for (int round = 0; round < ROUNDS; ++round) {
        bool step1 = r.coin(), step2 = r.coin(), colour = r.coin();
        std::string text = std::string("DIM a%(100)\nGET ") + (step1 ? "STEP" : "") + "(1, 2)-" + (step2 ? "STEP" : "") +
                           "(3, 4), a%" + (colour ? ", 9" : "") + "\n";
        auto args = translated_call(text, "get_image_block");
        ASSERT_EQ(args.size(), 8u) << text;
        EXPECT_EQ(args[7], std::to_string((step1 ? 1 : 0) | (step2 ? 2 : 0) | (colour ? 4 : 0))) << text;

        int action = r.below(6);
        bool transparent = r.coin();
        text = std::string("DIM a%(100)\nPUT ") + (step1 ? "STEP" : "") + "(1, 2), a%" +
               optional_tail({ACTIONS[action], transparent ? "0" : ""}) + "\n";
        args = translated_call(text, "put_image_block");
        ASSERT_EQ(args.size(), 7u) << text;
        EXPECT_EQ(args[4], std::to_string(ACTION_CODES[action])) << text;
        // PUT's flags use bit 1 for STEP and bit 4 for the transparent colour; this form never
        // sets bit 2.
        EXPECT_EQ(args[6], std::to_string((step1 ? 1 : 0) | (transparent ? 4 : 0))) << text;
    }
}

}  // namespace
