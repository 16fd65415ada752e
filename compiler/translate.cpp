// The stages in order: lexer, parser, emission.
#include "compiler/translate.h"

#include "compiler/emit.h"
#include "compiler/lexer.h"
#include "compiler/parser.h"

namespace ferixc {

bool translate(Source& source, const std::string& symbol, std::string& output) {
    std::vector<Token> tokens = lex(source);
    if (source.stopped()) return false;
    Program program = parse(source, tokens);
    if (source.stopped()) return false;
    std::string text = emit(source, program, symbol);
    if (source.failed()) return false;
    output = std::move(text);
    return true;
}

}  // namespace ferixc
