// A translated console program for the console tests. The first word of
// its command line chooses what it does:
//   print      PRINT of a few items, then END
//   input      INPUT of a number and a text, three times, then END
//   lines      LINE INPUT until an empty line, each echoed in brackets, then END
//   error      PRINT, then error 5 and the dialog; PRINT again if continued
//   zero       PRINT of a text with a zero byte in it (a blank), then END
#include <string>

#include "runtime/core/errors.h"
#include "runtime/values/number_text.h"
#include "runtime/window/input.h"
#include "tests/e2e/program_kit.h"

namespace {

std::string text_of(const BasicString* s) {
    return std::string(reinterpret_cast<const char*>(s->chars), size_t(s->length));
}

void main_module(void*) {
    start_main_module();
    std::string mode = command_words().mode;
    if (mode == "print") {
        print("HELLO", 0);
        print(", WORLD", 1);
        statement_end(10);
        print("SECOND LINE", 1);
        statement_end(20);
        print("NO LINE END", 0);
        statement_end(30);
    } else if (mode == "input") {
        for (uint32_t line = 40; line < 43; ++line) {
            int16_t number = -1;
            BasicString* word = string_new(0, 0);
            InputVariable vars[] = {{INPUT_INT16, &number}, {INPUT_STRING, word}};
            print("NUMBER, WORD", 0);
            print("? ", 0);
            input_variables(vars, 2, 1);
            print("GOT " + std::to_string(number) + " [" + text_of(word) + "]", 1);
            statement_end(line);
        }
    } else if (mode == "lines") {
        for (uint32_t line = 50;; ++line) {
            BasicString* text = string_new(0, 0);
            line_input(text, 1);
            if (text->length == 0) break;
            print("[" + text_of(text) + "]", 1);
            statement_end(line);
        }
    } else if (mode == "error") {
        print("BEFORE", 1);
        statement_end(60);
        raise_error(5);
        statement_end(61);
        print("AFTER", 1);
        statement_end(62);
    } else if (mode == "zero") {
        print(std::string("SHOWN\0HIDDEN", 12), 1);
        statement_end(70);
    }
    end_program();
}

const TranslatedProgram CONSOLE_PROGRAM = {nullptr, main_module, nullptr};

}  // namespace

int main(int argc, char** argv) { return ferix_console_main(argc, argv, &CONSOLE_PROGRAM); }
