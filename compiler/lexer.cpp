// The lexer. Names are case-insensitive and keep their suffix apart; a
// comment (' or REM) runs to the end of its line; DATA keeps its items raw.
#include "compiler/lexer.h"

#include <cctype>
#include <set>

namespace ferixc {

bool is_keyword(const std::string& w) {
    static const std::set<std::string> KEYWORDS = {
        "AND", "AS", "BYVAL", "CALL", "CASE", "CLS", "COLOR", "CONST", "DATA", "DECLARE", "DEF", "DEFDBL",
        "DEFINT", "DEFLNG", "DEFSNG", "DEFSTR", "DIM", "DO", "DOUBLE", "ELSE", "ELSEIF", "END", "EQV",
        "ERASE", "ERROR", "EXIT", "FOR", "FUNCTION", "GOSUB", "GOTO", "IF", "IMP", "INPUT", "INTEGER",
        "IS", "LET", "LINE", "LOCATE", "LONG", "LOOP", "MOD", "NEXT", "NOT", "OFF", "ON", "OR", "PCOPY",
        "PRINT", "RANDOMIZE", "READ", "REDIM", "REM", "RESTORE", "RESUME", "RETURN", "SCREEN", "SELECT",
        "SHARED", "SINGLE", "SLEEP", "STATIC", "STEP", "STOP", "STRING", "SUB", "SWAP", "SYSTEM", "THEN",
        "TO", "TYPE", "UNTIL", "USING", "WEND", "WHILE", "XOR", "BEEP", "WIDTH", "VIEW",
    };
    return KEYWORDS.count(w) != 0;
}

namespace {

bool name_start(unsigned char c) { return std::isalpha(c); }
bool name_char(unsigned char c) { return std::isalnum(c) || c == '_' ; }
bool suffix_char(char c) { return c == '%' || c == '&' || c == '!' || c == '#' || c == '$'; }

struct Lexer {
    Source& src;
    const std::string& s;
    size_t i = 0;
    int line = 1;
    size_t line_start = 0;
    std::vector<Token> out;

    explicit Lexer(Source& source) : src(source), s(source.text) {}

    int column() const { return int(i - line_start) + 1; }
    void push(Tok kind, std::string text, int col, char suffix = 0) {
        out.push_back({kind, std::move(text), suffix, line, col});
    }
    void skip_to_line_end() {
        while (i < s.size() && s[i] != '\n' && s[i] != '\r') ++i;
    }

    void number() {
        int col = column();
        size_t start = i;
        if (s[i] == '&') {
            ++i;
            char radix = i < s.size() ? char(std::toupper((unsigned char)s[i])) : 0;
            if (radix == 'H' || radix == 'O') {
                ++i;
                size_t digits = i;
                while (i < s.size() && (radix == 'H' ? std::isxdigit((unsigned char)s[i]) != 0
                                                      : (s[i] >= '0' && s[i] <= '7')))
                    ++i;
                if (i == digits) src.error(line, col, "a number must follow &" + std::string(1, radix));
            } else {
                src.error(line, col, "unexpected character '&'");
                return;
            }
        } else {
            while (i < s.size() && std::isdigit((unsigned char)s[i])) ++i;
            if (i < s.size() && s[i] == '.') {
                ++i;
                while (i < s.size() && std::isdigit((unsigned char)s[i])) ++i;
            }
            if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
                size_t j = i + 1;
                if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
                if (j < s.size() && std::isdigit((unsigned char)s[j])) {
                    i = j;
                    while (i < s.size() && std::isdigit((unsigned char)s[i])) ++i;
                }
            }
        }
        char suffix = 0;
        if (i < s.size() && suffix_char(s[i]) && s[i] != '$') suffix = s[i++];
        push(Tok::Number, s.substr(start, i - start - (suffix ? 1 : 0)), col, suffix);
    }

    void data() {
        // The raw text up to the end of the line or a colon outside quotes.
        int col = column();
        size_t start = i;
        bool quoted = false;
        while (i < s.size() && s[i] != '\n' && s[i] != '\r' && (quoted || s[i] != ':')) {
            if (s[i] == '"') quoted = !quoted;
            ++i;
        }
        push(Tok::Data, s.substr(start, i - start), col);
    }

    void run() {
        while (i < s.size()) {
            unsigned char c = s[i];
            if (c == '\r' || c == '\n') {
                push(Tok::Newline, "", column());
                ++i;
                if (c == '\r' && i < s.size() && s[i] == '\n') ++i;
                ++line;
                line_start = i;
            } else if (c == ' ' || c == '\t' || c == '\f' || c == 0x1A) {
                ++i;
            } else if (c == '\'') {
                skip_to_line_end();
            } else if (c == '"') {
                int col = column();
                ++i;
                size_t start = i;
                while (i < s.size() && s[i] != '"' && s[i] != '\n' && s[i] != '\r') ++i;
                std::string text = s.substr(start, i - start);
                if (i < s.size() && s[i] == '"') ++i;  // an unclosed string ends with its line
                push(Tok::String, text, col);
            } else if (std::isdigit(c) || (c == '.' && i + 1 < s.size() && std::isdigit((unsigned char)s[i + 1])) ||
                       c == '&') {
                number();
            } else if (name_start(c)) {
                int col = column();
                size_t start = i;
                while (i < s.size() && name_char((unsigned char)s[i])) ++i;
                std::string word = s.substr(start, i - start);
                for (auto& ch : word) ch = char(std::toupper((unsigned char)ch));
                char suffix = 0;
                if (i < s.size() && suffix_char(s[i])) suffix = s[i++];
                // PRINT#1, INPUT#1, AS#1: after a keyword, '#' is the mark
                // of a file number.
                if (suffix == '#' && is_keyword(word)) suffix = 0, --i;
                if (word == "REM" && !suffix) {
                    skip_to_line_end();
                } else if (!suffix && is_keyword(word)) {
                    push(Tok::Keyword, word, col);
                    if (word == "DATA") data();
                } else {
                    push(Tok::Name, word, col, suffix);
                }
            } else {
                int col = column();
                static const char* const TWO[] = {"<=", ">=", "<>", "=<", "=>", "><"};
                std::string op(1, char(c));
                for (const char* t : TWO)
                    if (s.compare(i, 2, t) == 0) op = t;
                if (op == "=<") op = "<=";
                if (op == "=>") op = ">=";
                if (op == "><") op = "<>";
                if (std::string("+-*/\\^=<>(),;:.#").find(char(c)) == std::string::npos) {
                    char buf[48];
                    std::snprintf(buf, sizeof buf, c >= 32 && c < 127 ? "unexpected character '%c'"
                                                                   : "unexpected byte 0x%02X", c);
                    src.error(line, col, buf);
                    ++i;
                    continue;
                }
                i += op.size();
                push(Tok::Op, op, col);
            }
        }
        push(Tok::Newline, "", column());
        push(Tok::End, "", column());
    }
};

}  // namespace

std::vector<Token> lex(Source& source) {
    Lexer lexer(source);
    lexer.run();
    return std::move(lexer.out);
}

}  // namespace ferixc
