// The lexer. Names are case-insensitive and keep their suffix apart, and
// may hold periods (my.var); a comment (' or REM) runs to the end of its
// line, unless it holds metacommands; DATA keeps its items raw; ? is PRINT;
// a _ ending a line joins the next line to it.
#include "compiler/lexer.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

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

namespace fs = std::filesystem;

// Include files nest at most this deep (a cycle is caught before).
constexpr int INCLUDE_DEPTH_MAX = 32;

bool name_start(unsigned char c) { return std::isalpha(c); }
bool name_char(unsigned char c) { return std::isalnum(c) || c == '_' || c == '.'; }
bool suffix_char(char c) { return c == '%' || c == '&' || c == '!' || c == '#' || c == '$'; }

bool same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper((unsigned char)a[i]) != std::toupper((unsigned char)b[i])) return false;
    return true;
}

// The file a $INCLUDE names, looked for from dir: each part of the name as
// written, else the one entry there whose name differs only in case (DOS
// programs write names in capitals). A backslash separates parts too.
bool find_include(const fs::path& dir, std::string name, fs::path& found) {
    for (char& c : name)
        if (c == '\\') c = '/';
    const fs::path wanted(name);
    fs::path at = wanted.is_absolute() ? wanted.root_path() : dir;
    std::error_code ec;
    for (const fs::path& part : wanted.relative_path()) {
        if (fs::exists(at / part, ec)) {
            at /= part;
            continue;
        }
        bool matched = false;
        for (fs::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec))
            if (same_name(it->path().filename().string(), part.string())) {
                at = it->path();
                matched = true;
                break;
            }
        if (!matched) return false;
    }
    if (!fs::is_regular_file(at, ec)) return false;
    found = at;
    return true;
}

bool read_file(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return bool(in) || in.eof();
}

// A file that is no BASIC program text gets one error, at its start or at
// the byte that shows it, instead of one for every byte.
bool refuse_non_text(Source& src, const std::string& text, int file) {
    if (!text.empty() && static_cast<unsigned char>(text[0]) == 0xFC) {
        src.error(located_line(file, 1), 1,
                  "this program is in the tokenized (binary) format of DOS-era BASIC editors: save it there as "
                  "text (ASCII) and translate that");
        return true;
    }
    const size_t zero = text.find('\0');
    if (zero == std::string::npos) return false;
    int line = 1;
    size_t line_start = 0;
    for (size_t k = 0; k < zero; ++k)
        if (text[k] == '\n') ++line, line_start = k + 1;
    src.error(located_line(file, line), int(zero - line_start) + 1,
              "this is not a BASIC program: it holds a zero byte, which no text file does");
    return true;
}

// What every file's lexer shares: the tokens, the array mode the
// metacommands set, and the files being read (for cycles).
struct Shared {
    Source& src;
    std::vector<Token> out;
    bool dynamic = false;
    std::vector<fs::path> reading;
};

struct Lexer {
    Shared& shared;
    Source& src;
    const std::string& s;
    const int file;
    const fs::path dir;  // the folder of this file: includes are looked for there first
    size_t i = 0;
    int line = 1;
    size_t line_start = 0;

    Lexer(Shared& sh, const std::string& text, int file_index, fs::path folder)
        : shared(sh), src(sh.src), s(text), file(file_index), dir(std::move(folder)) {
        // A UTF-8 byte-order mark is no part of the program; columns count
        // from after it, as an editor shows them.
        if (s.compare(0, 3, "\xEF\xBB\xBF") == 0) i = line_start = 3;
    }

    int where() const { return located_line(file, line); }
    int column() const { return int(i - line_start) + 1; }
    void push(Tok kind, std::string text, int col, char suffix = 0) {
        shared.out.push_back({kind, std::move(text), suffix, where(), col, shared.dynamic});
    }
    void skip_to_line_end() {
        while (i < s.size() && s[i] != '\n' && s[i] != '\r') ++i;
    }
    // Only blanks from j to the end of the line.
    bool rest_blank(size_t j) const {
        while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
        return j >= s.size() || s[j] == '\r' || s[j] == '\n';
    }
    void end_line() {
        const char c = s[i++];
        if (c == '\r' && i < s.size() && s[i] == '\n') ++i;
        ++line;
        line_start = i;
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
                if (i == digits) src.error(where(), col, "a number must follow &" + std::string(1, radix));
            } else {
                src.error(where(), col, "unexpected character '&'");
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

    // ---- Metacommands: $NAME words at the start of a comment, from j on.
    void comment(size_t j) {
        for (;;) {
            while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
            if (j + 1 >= s.size() || s[j] != '$' || !std::isalpha((unsigned char)s[j + 1])) break;
            const int col = int(j - line_start) + 1;
            size_t k = j + 1;
            std::string word;
            while (k < s.size() && std::isalpha((unsigned char)s[k])) word += char(std::toupper((unsigned char)s[k++]));
            j = k;
            if (word == "STATIC") shared.dynamic = false;
            else if (word == "DYNAMIC") shared.dynamic = true;
            else if (word == "INCLUDE") {
                j = include(j, col);
                break;
            } else {
                src.warning(where(), col, "unknown metacommand $" + word + " ignored");
            }
        }
        i = j;
        skip_to_line_end();
    }

    // $INCLUDE: 'name' at j (after the word): the file's tokens go in here,
    // as lines of their own. Returns where the comment goes on.
    size_t include(size_t j, int col) {
        while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
        if (j < s.size() && s[j] == ':') ++j;
        while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
        if (j >= s.size() || s[j] != '\'') {
            src.error(where(), col, "expected $INCLUDE: 'file' with the file's name in single quotes");
            return j;
        }
        size_t end = ++j;
        while (end < s.size() && s[end] != '\'' && s[end] != '\n' && s[end] != '\r') ++end;
        std::string name = s.substr(j, end - j);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        j = end < s.size() && s[end] == '\'' ? end + 1 : end;
        fs::path found;
        if (name.empty() || !(find_include(dir, name, found) || find_include(".", name, found))) {
            src.error(where(), col, "include file not found: '" + name + "'");
            return j;
        }
        std::error_code ec;
        fs::path canonical = fs::weakly_canonical(found, ec);
        if (ec) canonical = found;
        for (const auto& open : shared.reading)
            if (open == canonical) {
                src.error(where(), col, "include cycle: '" + name + "' is already being included");
                return j;
            }
        if (shared.reading.size() > size_t(INCLUDE_DEPTH_MAX)) {
            src.error(where(), col, "includes nested too deeply (more than " + std::to_string(INCLUDE_DEPTH_MAX) + ")");
            return j;
        }
        std::string text;
        if (!read_file(found, text)) {
            src.error(where(), col, "include file cannot be read: '" + name + "'");
            return j;
        }
        const int index = int(src.files.size());
        src.files.push_back(found.lexically_normal().string());
        src.included_at.push_back(where());
        push(Tok::Newline, "", col);
        if (refuse_non_text(src, text, index)) return j;
        shared.reading.push_back(canonical);
        Lexer inner(shared, text, index, found.parent_path());
        inner.run();
        shared.reading.pop_back();
        return j;
    }

    void name() {
        int col = column();
        size_t start = i;
        while (i < s.size() && name_char((unsigned char)s[i])) ++i;
        // A _ that ends the line continues it; it is no part of the name.
        while (i > start + 1 && s[i - 1] == '_' && rest_blank(i)) --i;
        std::string word = s.substr(start, i - start);
        for (auto& ch : word) ch = char(std::toupper((unsigned char)ch));
        char suffix = 0;
        if (i < s.size() && suffix_char(s[i])) suffix = s[i++];
        // PRINT#1, INPUT#1, AS#1: after a keyword, '#' is the mark
        // of a file number.
        if (suffix == '#' && is_keyword(word)) suffix = 0, --i;
        if (word == "REM" && !suffix) {
            comment(i);
        } else if (!suffix && is_keyword(word)) {
            push(Tok::Keyword, word, col);
            if (word == "DATA") data();
        } else {
            push(Tok::Name, word, col, suffix);
        }
    }

    // The file's tokens; the program's end with an End token after them.
    void run(bool program = false) {
        while (i < s.size() && !src.stopped()) {
            unsigned char c = s[i];
            if (c == '\r' || c == '\n') {
                push(Tok::Newline, "", column());
                end_line();
            } else if (c == ' ' || c == '\t' || c == '\f' || c == 0x1A) {
                ++i;
            } else if (c == '_' && rest_blank(i + 1)) {
                // The line goes on on the next one.
                skip_to_line_end();
                if (i < s.size()) end_line();
            } else if (c == '\'') {
                comment(i + 1);
            } else if (c == '?') {
                push(Tok::Keyword, "PRINT", column());
                ++i;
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
                name();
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
                    src.error(where(), col, buf);
                    ++i;
                    continue;
                }
                i += op.size();
                push(Tok::Op, op, col);
            }
        }
        push(Tok::Newline, "", column());
        if (program) push(Tok::End, "", column());
    }
};

}  // namespace

std::vector<Token> lex(Source& source) {
    source.files = {source.path};
    source.included_at = {0};
    Shared shared{source, {}, false, {}};
    if (!refuse_non_text(source, source.text, 0)) {
        std::error_code ec;
        const fs::path path(source.path);
        fs::path canonical = fs::weakly_canonical(path, ec);
        shared.reading.push_back(ec ? path : canonical);
        fs::path folder = path.parent_path();
        Lexer lexer(shared, source.text, 0, folder.empty() ? fs::path(".") : folder);
        lexer.run(true);
    } else {
        shared.out.push_back({Tok::Newline, "", 0, located_line(0, 1), 1, false});
        shared.out.push_back({Tok::End, "", 0, located_line(0, 1), 1, false});
    }
    return std::move(shared.out);
}

}  // namespace ferixc
