// The parser: tokens to the syntax tree. Errors are reported to the source
// and parsing goes on at the next statement.
#pragma once
#include "compiler/ast.h"
#include "compiler/lexer.h"

namespace ferixc {

Program parse(Source& source, const std::vector<Token>& tokens);

}  // namespace ferixc
