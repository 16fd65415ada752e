// Tokens of a BASIC source: names (with their type suffix), keywords,
// numbers, strings, operators, and the ends of lines.
#pragma once
#include <string>
#include <vector>

#include "compiler/source.h"

namespace ferixc {

enum class Tok { Name, Keyword, Number, String, Op, Newline, Data, End };

struct Token {
    Tok kind;
    std::string text;  // Name: upper-case base; Keyword: upper case; Op: the operator;
                       // String: the bytes; Number: as written; Data: the raw items
    char suffix = 0;   // Name and Number: % & ! # $ or 0
    int line = 0;
    int column = 0;
};

// Splits the text into tokens; malformed bytes are reported and skipped.
std::vector<Token> lex(Source& source);

bool is_keyword(const std::string& upper);

}  // namespace ferixc
