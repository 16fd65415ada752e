// The stages in order: lexer, parser, emission.
#include "compiler/translate.h"

#include "compiler/emit.h"
#include "compiler/lexer.h"
#include "compiler/parser.h"

namespace ferixc {

// Lexing and parsing give up early only at the error limit, so a file with a few errors still has
// all its parse errors reported; after emission any error at all returns false and leaves files
// untouched.
bool translate_files(Source& source, const std::string& symbol, size_t file_size, std::vector<std::string>& files) {
    std::vector<Token> tokens = lex(source);
    if (source.stopped()) return false;
    Program program = parse(source, tokens);
    if (source.stopped()) return false;
    std::vector<std::string> texts = emit_files(source, program, symbol, file_size);
    if (source.failed()) return false;
    files = std::move(texts);
    return true;
}

// Asks for file_size 0 and keeps only the first text.
bool translate(Source& source, const std::string& symbol, std::string& output) {
    std::vector<std::string> files;
    if (!translate_files(source, symbol, 0, files)) return false;
    output = std::move(files[0]);
    return true;
}

}  // namespace ferixc
