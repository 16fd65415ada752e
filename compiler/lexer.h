// Tokens of a BASIC source: names (with their type suffix), keywords,
// numbers, strings, operators, and the ends of lines. The metacommands in
// comments act here: '$INCLUDE inserts a file's tokens, '$STATIC and
// '$DYNAMIC mark the tokens after them.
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
    int line = 0;      // located (source.h): file and line
    int column = 0;
    bool dynamic = false;  // after '$DYNAMIC (until '$STATIC): arrays are dynamic
};

// Splits the text into tokens, with the files it includes; malformed bytes
// are reported and skipped. A text that is not a BASIC program (a zero
// byte, the tokenized format of DOS-era editors) gives one error and no
// tokens.
std::vector<Token> lex(Source& source);

bool is_keyword(const std::string& upper);

}  // namespace ferixc
