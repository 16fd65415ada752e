// The translation stays in step with feastmoor.bas: every line number it
// passes names a statement line there, and the texts it prints stand on
// that line.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> read_lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool is_statement_line(const std::string& line) {
    static const std::regex blank_comment_or_label(R"(^\s*('.*)?$|^[A-Za-z_][A-Za-z0-9_]*:\s*$)");
    return !std::regex_match(line, blank_comment_or_label);
}

// A C++ string literal's bytes: \ooo and \c escapes undone.
std::string unescaped(const std::string& cpp_literal) {
    std::string out;
    for (size_t i = 0; i < cpp_literal.size(); ++i) {
        if (cpp_literal[i] == '\\' && i + 3 < cpp_literal.size() && std::isdigit((unsigned char)cpp_literal[i + 1])) {
            out += char(std::stoi(cpp_literal.substr(i + 1, 3), nullptr, 8));
            i += 3;
            continue;
        }
        if (cpp_literal[i] == '\\' && i + 1 < cpp_literal.size()) ++i;
        out += cpp_literal[i];
    }
    return out;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream source;
    source << in.rdbuf();
    return source.str();
}

TEST(Translation, EveryLineNamesAStatementOfTheBasicSource) {
    const auto bas = read_lines(FEASTMOOR_SOURCE_DIR "/game/feastmoor.bas");
    ASSERT_GT(bas.size(), 300u);
    const std::string cpp = read_file(FEASTMOOR_GENERATED);
    ASSERT_FALSE(cpp.empty());

    static const std::regex call(R"(\bbasic::(statement_end|statement_again|tested)\((\d+))");
    int checked = 0;
    for (std::sregex_iterator it(cpp.begin(), cpp.end(), call), end; it != end; ++it) {
        size_t line = std::stoul((*it)[2]);
        ASSERT_GE(line, 1u);
        ASSERT_LE(line, bas.size());
        EXPECT_TRUE(is_statement_line(bas[line - 1])) << "line " << line << ": " << bas[line - 1];
        ++checked;
    }
    EXPECT_GT(checked, 300);

    // Each PRINT of a literal stands on the line it names.
    static const std::regex printed(
        R"re(\{ BasicString\* item = basic::literal\("((?:[^"\\]|\\.)*)"\)[^\n]*basic::statement_end\((\d+))re");
    int prints = 0;
    for (std::sregex_iterator it(cpp.begin(), cpp.end(), printed), end; it != end; ++it) {
        size_t line = std::stoul((*it)[2]);
        std::string text = unescaped((*it)[1]);
        EXPECT_NE(bas[line - 1].find("PRINT \"" + text + "\""), std::string::npos)
            << "line " << line << " does not print \"" << text << "\": " << bas[line - 1];
        ++prints;
    }
    EXPECT_GE(prints, 100);  // the game prints about a hundred literal texts
}

// No hand translation of the game is left beside its source.
TEST(Translation, TheGameIsBuiltOnlyFromItsBasicSource) {
    EXPECT_TRUE(read_file(FEASTMOOR_SOURCE_DIR "/game/feastmoor.cpp").empty());
    EXPECT_NE(read_file(FEASTMOOR_GENERATED).find("Translated from"), std::string::npos);
}

}  // namespace
