// Recursive descent over the token list. Statements end at a colon or the
// end of a line; a block ends at its closing keyword. On an error the rest
// of the statement is skipped.
#include "compiler/parser.h"

#include "compiler/builtins.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace ferixc {

namespace {

struct ParseError {};

// Nesting limits: an expression's levels (parentheses, operators, unary
// chains, arguments) and blocks inside blocks. Deeper programs are refused
// with a message rather than left to exhaust the stack here or in the
// emitter, which walks the same trees.
constexpr int EXPRESSION_DEPTH_MAX = 200;
constexpr int BLOCK_DEPTH_MAX = 200;

// Maps a type-letter suffix to its Type. Any other character, including 0 for a name without a
// suffix, gives Type::None. as_clause relies on that: a suffixed name declared AS a different type
// is reported.
Type type_of_suffix(char s) {
    switch (s) {
    case '%': return Type::Integer;
    case '&': return Type::Long;
    case '!': return Type::Single;
    case '#': return Type::Double;
    case '$': return Type::String;
    default: return Type::None;
    }
}

// Works as a cursor p over the token list t. Each rule reads cur(), advances p past what it
// accepts, and returns a tree node. Procedures, records, DEF FNs, declarations and the main block
// are gathered in program. Errors go to src, and a ParseError unwinds to the nearest statement
// loop in block(). Reading relies on a token existing at p. The list's last token is treated as
// its end: ahead() clamps to it, and a stopped parse parks p there.
struct Parser {
    Source& src;
    const std::vector<Token>& t;
    size_t p = 0;
    // The implicit type for each initial letter A to Z, all Single until a DEFtype statement
    // changes a range. implicit_of reads it as each name is parsed, so a DEFINT affects only the
    // names that come after it in the text.
    Type deftype[26];
    Program program;
    // These two flags refuse a SUB or FUNCTION opened inside a procedure or a block DEF FN.
    // in_deffn also refuses a block DEF FN inside another.
    bool in_procedure = false;
    bool in_deffn = false;
    int expression_depth = 0;  // parser recursion within one expression
    int block_depth = 0;
    size_t statement_start = 0;  // token of the statement being parsed

    // Every letter starts as Single. Only DEFINT, DEFLNG, DEFSNG, DEFDBL and DEFSTR change an
    // entry.
    Parser(Source& s, const std::vector<Token>& tokens) : src(s), t(tokens) {
        for (auto& d : deftype) d = Type::Single;
    }

    const Token& cur() const { return t[p]; }
    // Clamped to the last token, so looking past the end repeats it. For example, with p on the
    // last token, ahead() returns that same token rather than reading out of range.
    const Token& ahead(size_t n = 1) const { return t[std::min(p + n, t.size() - 1)]; }
    bool at_end() const { return cur().kind == Tok::End; }
    bool is_kw(const char* w) const { return cur().kind == Tok::Keyword && cur().text == w; }
    bool is_op(const char* o) const { return cur().kind == Tok::Op && cur().text == o; }
    // ELSE is not a separator here. Callers that may stand inside a single-line IF also test
    // is_kw("ELSE"), so the ELSE branch is left for single_if_else.
    bool at_separator() const { return cur().kind == Tok::Newline || cur().kind == Tok::End || is_op(":"); }
    bool accept_kw(const char* w) {
        if (!is_kw(w)) return false;
        ++p;
        return true;
    }
    bool accept_op(const char* o) {
        if (!is_op(o)) return false;
        ++p;
        return true;
    }
    // Reports at the current token and throws. Nothing after a fail runs, so callers need no
    // return value on that path.
    [[noreturn]] void fail(const std::string& message) { fail_at(cur(), message); }
    [[noreturn]] void fail_at(const Token& at, const std::string& message) {
        src.error(at.line, at.column, message);
        throw ParseError{};
    }
    // Used in "expected X but found Y" messages. A name token A with suffix '$' is shown as 'A$',
    // a number 10 as "number 10", and line and file ends in words.
    std::string describe(const Token& k) const {
        switch (k.kind) {
        case Tok::Newline: return "end of line";
        case Tok::End: return "end of file";
        case Tok::String: return "string";
        case Tok::Number: return "number " + k.text;
        case Tok::Data: return "DATA";
        default: return "'" + k.text + (k.suffix ? std::string(1, k.suffix) : "") + "'";
        }
    }
    void expect_kw(const char* w) {
        if (!accept_kw(w)) fail(std::string("expected ") + w + " but found " + describe(cur()));
    }
    void expect_op(const char* o) {
        if (!accept_op(o)) fail(std::string("expected '") + o + "' but found " + describe(cur()));
    }
    // The type an unsuffixed name gets from its first letter. An empty name counts as A, and a
    // first character outside A to Z gives Single. Example: after DEFINT I-N, "KOUNT" gives
    // Integer and "X" stays Single.
    Type implicit_of(const std::string& name) const {
        char c = name.empty() ? 'A' : name[0];
        return c >= 'A' && c <= 'Z' ? deftype[c - 'A'] : Type::Single;
    }

    // ---- Expressions, lowest precedence first.
    [[noreturn]] void too_deep(const Token& at) {
        // Raised both by the recursion counter in Nesting and by set_depth's tree-depth check, so
        // either kind of nesting yields the same message.
        fail_at(at, "expression nested too deeply (more than " + std::to_string(EXPRESSION_DEPTH_MAX) + " levels)");
    }
    // One more level of the parser's recursion, undone when it returns;
    // a refusal names the token that opened the level ('(', '-', NOT).
    struct Nesting {
        // Counts one level of parser recursion for as long as the object lives. The test is made
        // before the increment, so a refusal comes once 200 levels are already open. The reported
        // token is the one just consumed, the '(' or sign or NOT that opened the level, or the
        // first token when p is 0.
        int& depth;
        Nesting(Parser& parser) : depth(parser.expression_depth) {
            if (depth > EXPRESSION_DEPTH_MAX) parser.too_deep(parser.t[parser.p ? parser.p - 1 : 0]);
            ++depth;
        }
        ~Nesting() { --depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
    };
    // A node over its operands: one level deeper than the deepest.
    void set_depth(Expr& e, const Token& at) {
        // Tree depth is tracked apart from expression_depth. A chain like 1+1+...+1 is read by a
        // loop in left_assoc, so the recursion stays shallow, but it builds a left-leaning tree as
        // deep as its operator count. Checking here refuses it before the emitter walks it
        // recursively. Null arguments are skipped.
        int deepest = 0;
        for (const auto& a : e.args)
            if (a) deepest = std::max(deepest, a->depth);
        e.depth = deepest + 1;
        if (e.depth > EXPRESSION_DEPTH_MAX) too_deep(at);
    }
    // The node takes the operator token's position and text. Its depth is checked at that
    // operator.
    ExprP binary(ExprP a, const Token& op, ExprP b) {
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Binary;
        e->line = op.line;
        e->column = op.column;
        e->op = op.text;
        e->args.push_back(std::move(a));
        e->args.push_back(std::move(b));
        set_depth(*e, op);
        return e;
    }
    using Level = ExprP (Parser::*)();
    // Reads one operand at the next tighter level, then folds each following operator of this
    // level to the left. For example, a - b - c becomes (a - b) - c. The flag chooses whether the
    // operators are keyword tokens (AND, MOD) or operator tokens (+, <).
    ExprP left_assoc(Level next, std::initializer_list<const char*> ops, bool keywords) {
        ExprP a = (this->*next)();
        for (;;) {
            bool found = false;
            for (const char* o : ops)
                if (keywords ? is_kw(o) : is_op(o)) found = true;
            if (!found) return a;
            Token op = cur();
            ++p;
            a = binary(std::move(a), op, (this->*next)());
        }
    }
    // The one entry for a full expression. Each parenthesised group, argument and right-hand side
    // passes through here and adds one recursion level.
    ExprP expression() {
        Nesting level(*this);
        return imp_level();
    }
    ExprP imp_level() { return left_assoc(&Parser::eqv_level, {"IMP"}, true); }
    ExprP eqv_level() { return left_assoc(&Parser::xor_level, {"EQV"}, true); }
    ExprP xor_level() { return left_assoc(&Parser::or_level, {"XOR"}, true); }
    ExprP or_level() { return left_assoc(&Parser::and_level, {"OR"}, true); }
    ExprP and_level() { return left_assoc(&Parser::not_level, {"AND"}, true); }
    // NOT sits above the relations, so NOT a = b parses as NOT (a = b). A run of NOTs recurses,
    // and each one counts a level.
    ExprP not_level() {
        if (is_kw("NOT")) {
            Token op = cur();
            ++p;
            Nesting level(*this);
            return unary(op, not_level());
        }
        return relation_level();
    }
    // Relations are left-associative like the rest, so a < b < c compares the result of a < b with
    // c.
    ExprP relation_level() { return left_assoc(&Parser::additive, {"=", "<>", "<", ">", "<=", ">="}, false); }
    ExprP additive() { return left_assoc(&Parser::mod_level, {"+", "-"}, false); }
    ExprP mod_level() { return left_assoc(&Parser::intdiv_level, {"MOD"}, true); }
    ExprP intdiv_level() { return left_assoc(&Parser::multiplicative, {"\\"}, false); }
    ExprP multiplicative() { return left_assoc(&Parser::negation, {"*", "/"}, false); }
    ExprP unary(const Token& op, ExprP a) {
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Unary;
        e->line = op.line;
        e->column = op.column;
        e->op = op.text;
        e->args.push_back(std::move(a));
        set_depth(*e, op);
        return e;
    }
    // A sign binds tighter than * and / but looser than ^. So -a * b is (-a) * b, while -a ^ 2 is
    // -(a ^ 2). Unary plus adds no node and returns its operand. Each sign still counts a level,
    // so a long run of signs is refused.
    ExprP negation() {
        if (is_op("-") || is_op("+")) {
            Token op = cur();
            ++p;
            Nesting level(*this);
            ExprP a = negation();
            return op.text == "-" ? unary(op, std::move(a)) : std::move(a);
        }
        return power();
    }
    // ^ is left-associative here: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2. The exponent may carry one sign that
    // applies only to the primary after it. So 2 ^ -1 is 2 ^ (-1), and a ^ -b ^ c is (a ^ (-b)) ^
    // c.
    ExprP power() {
        ExprP a = primary();
        while (is_op("^")) {
            Token op = cur();
            ++p;
            ExprP b;
            if (is_op("-") || is_op("+")) {
                Token neg = cur();
                ++p;
                b = primary();
                if (neg.text == "-") b = unary(neg, std::move(b));
            } else {
                b = primary();
            }
            a = binary(std::move(a), op, std::move(b));
        }
        return a;
    }
    // The leaves of the grammar: a number keeps its text and suffix, a string its text, a
    // parenthesised expression comes back as it is, and a name goes to name_reference.
    ExprP primary() {
        const Token& k = cur();
        auto e = std::make_unique<Expr>();
        e->line = k.line;
        e->column = k.column;
        if (k.kind == Tok::Number) {
            e->kind = Expr::Number;
            e->text = k.text;
            e->suffix = k.suffix;
            ++p;
            return e;
        }
        if (k.kind == Tok::String) {
            e->kind = Expr::Text;
            e->text = k.text;
            ++p;
            return e;
        }
        if (is_op("(")) {
            ++p;
            ExprP inner = expression();
            expect_op(")");
            // No node is added for the parentheses, only this mark. name_statement uses it to tell
            // that a SUB's argument was written in parentheses.
            inner->grouped = true;
            return inner;
        }
        if (k.kind == Tok::Name) return name_reference();
        // SCREEN(row, column [, colour]) is a function; SCREEN alone a statement.
        if (k.kind == Tok::Keyword && k.text == "SCREEN" && ahead().kind == Tok::Op && ahead().text == "(")
            return name_reference();
        if (k.kind == Tok::Keyword && (k.text == "STRING" || k.text == "INPUT") ) fail("expected expression but found " + describe(k));
        fail("expected expression but found " + describe(k));
    }
    // name, name(args), name.field, name(args).field
    ExprP name_reference() {
        // Reads a variable, array element, function call or record field. The implicit type is
        // fixed here from the deftype in force at this point in the text.
        const Token& k = cur();
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Name;
        e->line = k.line;
        e->column = k.column;
        e->text = k.text;
        e->suffix = k.suffix;
        e->implicit = implicit_of(k.text);
        ++p;
        if (is_op("(")) {
            ++p;
            // Set even for an empty pair, so f() differs from a bare f. The depth is only computed
            // when there are arguments.
            e->parens = true;
            // INPUT$(n, #f): the file number may have its mark.
            const bool file_mark = e->text == "INPUT" && e->suffix == '$';
            if (!accept_op(")")) {
                do {
                    // Only before the second and later arguments. INPUT$(n, #1) and INPUT$(n, 1)
                    // therefore give the same two arguments.
                    if (file_mark && !e->args.empty()) accept_op("#");
                    e->args.push_back(expression());
                } while (accept_op(","));
                expect_op(")");
                set_depth(*e, k);
            }
        }
        // Taken only when a name follows the dot. a.b.c nests as Field c over Field b over the
        // name a, each Field holding the inner reference as its one argument.
        while (is_op(".") && ahead().kind == Tok::Name) {
            ++p;
            auto f = std::make_unique<Expr>();
            f->kind = Expr::Field;
            f->line = cur().line;
            f->column = cur().column;
            f->text = cur().text;
            f->suffix = cur().suffix;
            ++p;
            f->args.push_back(std::move(e));
            set_depth(*f, t[p - 1]);
            e = std::move(f);
        }
        return e;
    }

    // ---- Declarations.
    void as_clause(Declarator& d) {
        // Without AS the declarator keeps the type it had. record_type takes Type::None as a field
        // that lacks AS.
        if (!accept_kw("AS")) return;
        const Token& k = cur();
        if (accept_kw("INTEGER")) d.type = Type::Integer;
        else if (accept_kw("LONG")) d.type = Type::Long;
        else if (accept_kw("SINGLE")) d.type = Type::Single;
        else if (accept_kw("DOUBLE")) d.type = Type::Double;
        else if (accept_kw("STRING")) {
            d.type = Type::String;
            // The length is read with primary, not expression. STRING * 10, a constant name or
            // STRING * (n + 1) are whole, but in STRING * 2 + 1 only the 2 is the length.
            if (accept_op("*")) d.fixed_length = primary();
        } else if (k.kind == Tok::Name && !k.suffix) {
            d.type = Type::Record;
            d.record = k.text;
            ++p;
        } else {
            fail("expected a type after AS but found " + describe(k));
        }
        // A conflict such as x% AS LONG is reported without throwing, so the declaration is still
        // kept and parsing goes on.
        if (d.suffix && d.type != Type::Record && type_of_suffix(d.suffix) != d.type)
            src.error(d.line, d.column, "'" + d.name + d.suffix + "' cannot be declared AS another type");
    }
    // For parameters, BYVAL may lead and the parentheses only mark an array, without bounds. For
    // DIM, each bound is either n or m TO n. DIM a(10, 1 TO 5) gives lower {null, 1} and upper
    // {10, 5}. DIM a() gives an array with both lists empty.
    Declarator declarator(bool parameter) {
        Declarator d;
        if (parameter && accept_kw("BYVAL")) d.by_value = true;
        const Token& k = cur();
        if (k.kind != Tok::Name) fail("expected a name but found " + describe(k));
        d.name = k.text;
        d.suffix = k.suffix;
        d.line = k.line;
        d.column = k.column;
        d.implicit = implicit_of(k.text);
        ++p;
        if (accept_op("(")) {
            d.array = true;
            if (!parameter && !is_op(")")) {
                do {
                    ExprP a = expression();
                    if (accept_kw("TO")) {
                        d.lower.push_back(std::move(a));
                        d.upper.push_back(expression());
                    } else {
                        d.lower.push_back(nullptr);
                        d.upper.push_back(std::move(a));
                    }
                } while (accept_op(","));
            }
            expect_op(")");
        }
        as_clause(d);
        return d;
    }
    // No parentheses and an empty pair both give an empty list.
    std::vector<Declarator> parameter_list() {
        std::vector<Declarator> params;
        if (accept_op("(")) {
            if (!accept_op(")")) {
                do params.push_back(declarator(true));
                while (accept_op(","));
                expect_op(")");
            }
        }
        return params;
    }

    // ---- Statements.
    StmtP make(Stmt::Kind kind, const Token& at) {
        auto s = std::make_unique<Stmt>();
        s->kind = kind;
        s->line = at.line;
        s->column = at.column;
        return s;
    }
    // GOTO 100 gives "100" and GOTO done gives "DONE" as the lexer wrote it. A suffixed name is
    // not a label.
    std::string label_target() {
        const Token& k = cur();
        if (k.kind == Tok::Number) {
            ++p;
            return k.text;
        }
        if (k.kind == Tok::Name && !k.suffix) {
            ++p;
            return k.text;
        }
        fail("expected a label or line number but found " + describe(k));
    }
    // Stops at ELSE as well as at separators. An error in a single-line IF's THEN part therefore
    // still lets its ELSE part be read.
    void skip_statement() {
        while (!at_separator() && !is_kw("ELSE")) ++p;
    }

    // A block ends where stop() holds at the start of a statement.
    using Stop = std::function<bool()>;
    // Reads statements into out until stop() holds at a statement start, the tokens end, or for a
    // single-line IF the line ends or an ELSE comes. A ParseError from one statement is caught
    // here, its remainder is skipped, and the loop goes on with the next one.
    void block(Block& out, const Stop& stop, bool single_line = false) {
        if (block_depth > BLOCK_DEPTH_MAX) {
            // Reported at the statement that opens the block; the whole
            // construct is stepped over and parsing goes on after it.
            const Token& at = t[statement_start];
            src.error(at.line, at.column,
                      "blocks nested too deeply (more than " + std::to_string(BLOCK_DEPTH_MAX) + " levels)");
            skip_construct(single_line);
            throw ParseError{};
        }
        ++block_depth;
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{block_depth};
        // Labels are recognised only at the start of a line. After a colon line_start is false, so
        // "10 PRINT: 20 PRINT" treats 20 as a statement and reports it.
        bool line_start = p == 0 || t[p - 1].kind == Tok::Newline;
        for (;;) {
            // Moving p to the last token makes this block and every enclosing one see the end at
            // once and return.
            if (src.stopped()) {
                // Too many errors: nothing more is looked at.
                p = t.size() - 1;
                return;
            }
            if (cur().kind == Tok::Newline) {
                // The newline is left in place for the enclosing block, which is multi-line and
                // consumes it.
                if (single_line) return;
                ++p;
                line_start = true;
                continue;
            }
            if (accept_op(":")) {
                line_start = false;
                continue;
            }
            if (at_end()) return;
            if (line_start) {
                line_start = false;
                if (cur().kind == Tok::Number) {
                    auto s = make(Stmt::Label, cur());
                    s->text = cur().text;
                    ++p;
                    out.push_back(std::move(s));
                    continue;
                }
                if (cur().kind == Tok::Name && !cur().suffix && ahead().kind == Tok::Op && ahead().text == ":") {
                    auto s = make(Stmt::Label, cur());
                    s->text = cur().text;
                    p += 2;
                    out.push_back(std::move(s));
                    continue;
                }
            }
            // Tested after the labels, so a labelled closing line such as "100 NEXT" keeps its
            // label in this block and the NEXT ends it.
            if (stop()) return;
            if (single_line && is_kw("ELSE")) return;
            // If a statement fails before consuming anything, p is stepped once so the recovery
            // always moves forward.
            size_t before = p;
            statement_start = p;
            try {
                StmtP s = statement(single_line);
                if (s) out.push_back(std::move(s));
                // Also accepts a token that ends the block. That case arises after NEXT i, j,
                // where the comma has been turned into a NEXT keyword that is not a separator.
                if (!at_separator() && !(single_line && is_kw("ELSE")) && !stop())
                    fail("expected end of statement but found " + describe(cur()));
            } catch (ParseError&) {
                if (p == before) ++p;
                skip_statement();
            }
        }
    }
    // END and its keyword are two tokens. Callers that accept the closer step p by 2.
    bool is_end_of(const char* w) const {
        return is_kw("END") && ahead().kind == Tok::Keyword && ahead().text == w;
    }
    // Steps over the rest of a block construct without parsing it: to the
    // end of the line for a single-line IF, else to the closing keyword
    // that matches, counting the blocks opened and closed on the way.
    void skip_construct(bool single_line) {
        // For a single-line IF the rest is its line. The newline is left for the enclosing block.
        if (single_line) {
            while (cur().kind != Tok::Newline && !at_end()) ++p;
            return;
        }
        // Depth 1 stands for the construct whose body is being skipped. Only a keyword at the
        // start of a statement is looked at, so DO ... LOOP WHILE x counts its WHILE neither way.
        // The return comes once the matching closer has been consumed.
        long depth = 1;
        bool statement_begins = true;
        while (!at_end()) {
            const Token& k = cur();
            if (k.kind == Tok::Newline || (k.kind == Tok::Op && k.text == ":")) {
                statement_begins = true;
                ++p;
                continue;
            }
            if (!statement_begins) {
                ++p;
                continue;
            }
            statement_begins = false;
            // A leading number is a line label, and the statement proper still begins after it.
            if (k.kind == Tok::Number) {  // a line number
                statement_begins = true;
                ++p;
                continue;
            }
            if (k.kind != Tok::Keyword) {
                ++p;
                continue;
            }
            const std::string& w = k.text;
            ++p;
            if (w == "DO" || w == "WHILE" || w == "FOR" || w == "SELECT") {
                ++depth;
            } else if (w == "IF") {
                // A block IF has nothing after its THEN.
                while (!at_separator() && !is_kw("THEN")) ++p;
                // IF x THEN at the end of the line opens a block and adds one. IF x THEN PRINT and
                // IF x GOTO 10 stay on their line and add nothing.
                if (accept_kw("THEN") && (cur().kind == Tok::Newline || at_end())) ++depth;
            } else if (w == "LOOP" || w == "WEND") {
                --depth;
            } else if (w == "NEXT") {
                // NEXT i, j closes two loops. Each comma up to the end of the statement takes one
                // more level off, so "NEXT i, j" lowers depth by 2.
                --depth;
                for (size_t i = p; i < t.size() && t[i].kind != Tok::Newline && !(t[i].kind == Tok::Op && t[i].text == ":");
                     ++i)
                    if (t[i].kind == Tok::Op && t[i].text == ",") --depth;
            } else if (w == "END" && (is_kw("IF") || is_kw("SELECT"))) {
                ++p;
                --depth;
            }
            if (depth <= 0) return;
        }
    }

    // Picks the statement form from its first token: a name gets the special name forms or an
    // assignment or call, and a keyword gets its own rule. The "without" messages for stray
    // closers point at the closer's keyword.
    StmtP statement(bool single_line) {
        const Token& k = cur();
        // KEY, STRIG, TIMER and PLAY arrive as names. They are taken as statements only when
        // key_statement or the ON/OFF/STOP lookahead says so, otherwise they are ordinary
        // variables.
        if (k.kind == Tok::Name && k.text == "KEY" && !k.suffix && key_statement()) {
            const Token at = k;
            ++p;
            return event_switch(at, "KEY");
        }
        if (k.kind == Tok::Name && k.text == "STRIG" && !k.suffix && key_statement()) {
            const Token at = k;
            ++p;
            return event_switch(at, "STRIG");
        }
        if (k.kind == Tok::Name && (k.text == "TIMER" || k.text == "PLAY") && !k.suffix &&
            ahead().kind == Tok::Keyword && (ahead().text == "ON" || ahead().text == "OFF" || ahead().text == "STOP")) {
            const Token at = k;
            ++p;
            return event_switch(at, at.text);
        }
        if (k.kind == Tok::Name) return name_statement();
        if (k.kind != Tok::Keyword) fail("expected a statement but found " + describe(k));
        const std::string w = k.text;
        const Token at = k;
        ++p;
        if (w == "PRINT") return print(at);
        if (w == "IF") return if_statement(at, single_line);
        if (w == "LET") {
            if (cur().kind != Tok::Name) fail("expected a variable after LET");
            return name_statement();
        }
        if (w == "GOTO" || w == "GOSUB") {
            auto s = make(w == "GOTO" ? Stmt::Goto : Stmt::Gosub, at);
            s->text = label_target();
            return s;
        }
        if (w == "RETURN") {
            auto s = make(Stmt::Return, at);
            if (!at_separator() && !is_kw("ELSE")) s->text = label_target();
            return s;
        }
        if (w == "FOR") return for_statement(at);
        if (w == "DO") return do_statement(at);
        if (w == "WHILE") {
            auto s = make(Stmt::While, at);
            s->exprs.push_back(expression());
            s->blocks.emplace_back();
            // The body also stops at END SUB or END FUNCTION, so a missing WEND is reported at the
            // WHILE and the procedure's own END is left for procedure() to find.
            block(s->blocks[0], [&] { return is_kw("WEND") || is_end_of("SUB") || is_end_of("FUNCTION"); });
            if (!accept_kw("WEND")) fail_at(at, "WHILE without WEND");
            return s;
        }
        if (w == "SELECT") return select_statement(at);
        // The block closers are normally consumed by the rule that opened the block. Reaching one
        // here means no open block matches it. A plain END becomes an End statement.
        if (w == "END") {
            if (accept_kw("IF")) fail_at(at, "END IF without block IF");
            if (accept_kw("SELECT")) fail_at(at, "END SELECT without SELECT CASE");
            if (accept_kw("SUB")) fail_at(at, "END SUB without SUB");
            if (accept_kw("FUNCTION")) fail_at(at, "END FUNCTION without FUNCTION");
            if (accept_kw("TYPE")) fail_at(at, "END TYPE without TYPE");
            if (accept_kw("DEF")) fail_at(at, "END DEF without DEF");
            return make(Stmt::End, at);
        }
        if (w == "STOP") return make(Stmt::Stop, at);
        if (w == "SYSTEM") return make(Stmt::System, at);
        if (w == "NEXT") fail_at(at, "NEXT without FOR");
        if (w == "WEND") fail_at(at, "WEND without WHILE");
        if (w == "LOOP") fail_at(at, "LOOP without DO");
        if (w == "ELSE" || w == "ELSEIF") fail_at(at, w + " without IF");
        if (w == "CASE") fail_at(at, "CASE without SELECT CASE");
        // text keeps which keyword it was. flag marks SHARED after DIM, REDIM or STATIC, and
        // dynamic is copied from the keyword token.
        if (w == "DIM" || w == "REDIM" || w == "STATIC" || w == "SHARED") {
            auto s = make(Stmt::Dim, at);
            s->text = w;
            s->dynamic = at.dynamic;
            if (w != "SHARED" && accept_kw("SHARED")) s->flag = true;
            // PRESERVE is taken as the modifier only when another name follows it. REDIM
            // PRESERVE(5) therefore still redimensions an array named PRESERVE.
            if (w == "REDIM" && cur().kind == Tok::Name && cur().text == "PRESERVE" && !cur().suffix &&
                ahead().kind == Tok::Name) {
                ++p;
                s->text2 = "PRESERVE";
            }
            do s->decls.push_back(declarator(false));
            while (accept_op(","));
            return s;
        }
        // decls and exprs run in step: the i-th name gets the i-th value. CONST a = 1, b = 2 gives
        // decls {A, B} and exprs {1, 2}.
        if (w == "CONST") {
            auto s = make(Stmt::Const, at);
            do {
                if (cur().kind != Tok::Name) fail("expected a constant name but found " + describe(cur()));
                Declarator d;
                d.name = cur().text;
                d.suffix = cur().suffix;
                d.line = cur().line;
                d.column = cur().column;
                ++p;
                expect_op("=");
                s->decls.push_back(std::move(d));
                s->exprs.push_back(expression());
            } while (accept_op(","));
            return s;
        }
        // Each range sets deftype for its letters, and a reversed range is swapped, so DEFINT N-I
        // equals DEFINT I-N. The effect is positional in the text, whatever order the program runs
        // in.
        if (w == "DEFINT" || w == "DEFLNG" || w == "DEFSNG" || w == "DEFDBL" || w == "DEFSTR") {
            Type type = w == "DEFINT"   ? Type::Integer
                        : w == "DEFLNG" ? Type::Long
                        : w == "DEFSNG" ? Type::Single
                        : w == "DEFDBL" ? Type::Double
                                        : Type::String;
            do {
                auto letter = [&]() -> char {
                    if (cur().kind != Tok::Name || cur().text.size() != 1 || cur().suffix)
                        fail("expected a letter but found " + describe(cur()));
                    return t[p++].text[0];
                };
                char a = letter(), b = a;
                if (accept_op("-")) b = letter();
                if (b < a) std::swap(a, b);
                for (char c = a; c <= b; ++c) deftype[c - 'A'] = type;
            } while (accept_op(","));
            // A Nothing statement is returned rather than null, so block() still sees a parsed
            // statement.
            return make(Stmt::Nothing, at);
        }
        // Only the signature is kept, in program.declarations. The statement itself contributes
        // nothing to the block.
        if (w == "DECLARE") {
            Declaration d;
            if (accept_kw("SUB")) d.is_function = false;
            else if (accept_kw("FUNCTION")) d.is_function = true;
            else fail("expected SUB or FUNCTION after DECLARE");
            if (cur().kind != Tok::Name) fail("expected a procedure name but found " + describe(cur()));
            d.name = cur().text;
            d.suffix = cur().suffix;
            d.line = cur().line;
            d.column = cur().column;
            ++p;
            d.params = parameter_list();
            program.declarations.push_back(std::move(d));
            return make(Stmt::Nothing, at);
        }
        // Procedures and TYPEs go to program and not to the block, so null is returned and block()
        // pushes nothing.
        if (w == "SUB" || w == "FUNCTION") {
            procedure(at, w == "FUNCTION");
            return nullptr;
        }
        if (w == "TYPE") {
            record_type(at);
            return nullptr;
        }
        if (w == "DEF") {
            if (cur().kind == Tok::Name && cur().text == "SEG" && !cur().suffix) {
                ++p;
                auto s = make(Stmt::Builtin, at);
                s->text = "DEF SEG";
                if (accept_op("=")) s->exprs.push_back(expression());
                return s;
            }
            return def_fn(at);
        }
        // text2 is the suffix as a string, empty when there is none. flag stays unset here, while
        // name_statement sets it for a call written without CALL.
        if (w == "CALL") {
            auto s = make(Stmt::Call, at);
            if (cur().kind != Tok::Name) fail("expected a procedure name after CALL");
            s->text = cur().text;
            s->text2 = cur().suffix ? std::string(1, cur().suffix) : "";
            ++p;
            if (accept_op("(")) {
                if (!accept_op(")")) {
                    do s->exprs.push_back(expression());
                    while (accept_op(","));
                    expect_op(")");
                }
            }
            return s;
        }
        if (w == "EXIT") {
            auto s = make(Stmt::Exit, at);
            for (const char* x : {"DO", "FOR", "SUB", "FUNCTION", "DEF"})
                if (accept_kw(x)) s->text = x;
            if (s->text.empty()) fail("expected DO, FOR, SUB, FUNCTION or DEF after EXIT");
            return s;
        }
        if (w == "ON") return on_statement(at);
        if (w == "RESUME") {
            auto s = make(Stmt::Resume, at);
            if (accept_kw("NEXT")) s->text = "NEXT";
            else if (!at_separator() && !is_kw("ELSE")) s->text = label_target();
            // RESUME 0 is stored the same as a plain RESUME, with empty text. RESUME NEXT keeps
            // "NEXT" and RESUME 100 keeps "100".
            if (s->text == "0") s->text = "";
            return s;
        }
        if (w == "ERROR") {
            auto s = make(Stmt::Builtin, at);
            s->text = "ERROR";
            s->exprs.push_back(expression());
            return s;
        }
        if (w == "DATA") {
            auto s = make(Stmt::Data, at);
            // The DATA items arrive as a single Data token holding their text. A DATA with nothing
            // after it leaves text empty.
            if (cur().kind == Tok::Data) s->text = t[p++].text;
            return s;
        }
        if (w == "READ") {
            auto s = make(Stmt::Read, at);
            do s->exprs.push_back(target());
            while (accept_op(","));
            return s;
        }
        if (w == "RESTORE") {
            auto s = make(Stmt::Restore, at);
            if (!at_separator() && !is_kw("ELSE")) s->text = label_target();
            return s;
        }
        if (w == "SWAP") {
            auto s = make(Stmt::Swap, at);
            s->exprs.push_back(target());
            expect_op(",");
            s->exprs.push_back(target());
            return s;
        }
        if (w == "ERASE") {
            auto s = make(Stmt::Erase, at);
            do {
                if (cur().kind != Tok::Name) fail("expected an array name after ERASE");
                // Each array name is stored with its suffix appended, so ERASE a$, b gives {"A$",
                // "B"}.
                s->names.push_back(cur().text + (cur().suffix ? std::string(1, cur().suffix) : ""));
                ++p;
            } while (accept_op(","));
            return s;
        }
        if (w == "INPUT") return input(at, false);
        // LINE INPUT is the input statement. Any other LINE is the graphics line.
        if (w == "LINE") {
            if (accept_kw("INPUT")) return input(at, true);
            return line_graphics(at);
        }
        if (w == "TIMER") return event_switch(at, w);
        if (w == "VIEW") {
            // VIEW PRINT with no rows has no exprs. VIEW PRINT 5 TO 20 has the two row
            // expressions.
            if (!is_kw("PRINT")) return view_graphics(at);
            auto s = make(Stmt::Builtin, at);
            s->text = "VIEW PRINT";
            expect_kw("PRINT");
            if (!at_separator()) {
                s->exprs.push_back(expression());
                expect_kw("TO");
                s->exprs.push_back(expression());
            }
            return s;
        }
        if (w == "WIDTH" && is_op("#")) {
            // WIDTH #n, width: the line width of a file.
            auto s = make(Stmt::Builtin, at);
            s->text = "WIDTH #";
            s->exprs.push_back(file_number(true, false));
            expect_op(",");
            s->exprs.push_back(expression());
            return s;
        }
        // LPRINT arrives as a name token.
        if (w == "WIDTH" && is_name("LPRINT")) {
            // WIDTH LPRINT n: the printer's line width.
            ++p;
            auto s = make(Stmt::Builtin, at);
            s->text = "WIDTH LPRINT";
            s->exprs.push_back(expression());
            return s;
        }
        // Any other keyword whose row in the built-in statement table has Syntax::Arguments gets a
        // plain argument list.
        if (takes_arguments(w)) {
            auto s = make(Stmt::Builtin, at);
            s->text = w;
            argument_list(s->exprs);
            return s;
        }
        fail_at(at, "the statement " + w + " is not supported here");
    }

    // Optional arguments: "a, , c" gives a, null, c.
    void argument_list(std::vector<ExprP>& out) {
        // Left-out arguments become null. COLOR , 2 gives {null, 2}. LOCATE 1, gives {1, null}. a,
        // , c gives {a, null, c}.
        if (at_separator() || is_kw("ELSE")) return;
        for (;;) {
            if (is_op(",")) out.push_back(nullptr);
            else out.push_back(expression());
            if (!accept_op(",")) break;
            if (at_separator()) out.push_back(nullptr);
        }
    }

    // OPTION BASE 0 or 1: the lower bound of the arrays whose DIM gives none.
    StmtP option_base(const Token& at) {
        // Steps over the OPTION and BASE name tokens. Only an unsuffixed 0 or 1 is accepted.
        p += 2;
        const Token& n = cur();
        if (n.kind != Tok::Number || (n.text != "0" && n.text != "1") || n.suffix)
            fail("expected 0 or 1 after OPTION BASE but found " + describe(n));
        ++p;
        program.option_base = n.text == "1" ? 1 : 0;
        return make(Stmt::Nothing, at);
    }

    static bool takes_arguments(const std::string& keyword) {
        const BuiltinStatement* row = find_statement(keyword);
        return row && row->syntax == Syntax::Arguments;
    }

    ExprP target() {
        if (cur().kind != Tok::Name) fail("expected a variable but found " + describe(cur()));
        return name_reference();
    }

    // KEY as a statement (KEY n, text; KEY ON; KEY(n) ON) rather than a
    // variable named key.
    bool key_statement() const {
        // Looks ahead without moving p. KEY(n) counts parentheses on the line to find the one that
        // closes the first, then asks for ON, OFF or STOP after it. Without parentheses, KEY ON,
        // KEY OFF, KEY LIST and KEY n, ... are statements. Anything else, such as KEY = 3, is left
        // to be a variable.
        const Token& n = ahead();
        if (n.kind == Tok::Op && n.text == "(") {
            int depth = 0;
            for (size_t i = p + 1; i < t.size() && t[i].kind != Tok::Newline; ++i) {
                if (t[i].kind == Tok::Op && t[i].text == "(") ++depth;
                if (t[i].kind == Tok::Op && t[i].text == ")" && --depth == 0) {
                    const Token& after = t[i + 1];
                    return after.kind == Tok::Keyword && (after.text == "ON" || after.text == "OFF" || after.text == "STOP");
                }
            }
            return false;
        }
        return (n.kind == Tok::Keyword && (n.text == "ON" || n.text == "OFF")) ||
               (n.kind == Tok::Name && n.text == "LIST") || n.kind == Tok::Number;
    }

    // KEY without parentheses builds a Builtin "KEY" instead: text2 is ON, OFF or LIST, or exprs
    // hold n and the text. Every other form takes an optional (n) and then ON, OFF or STOP in
    // text2.
    StmtP event_switch(const Token& at, const std::string& w) {
        auto s = make(Stmt::EventSwitch, at);
        s->text = w;
        if (w == "KEY") {
            if (!is_op("(")) {
                // KEY n, text$ or KEY ON/OFF/LIST
                auto b = make(Stmt::Builtin, at);
                b->text = "KEY";
                if (accept_kw("ON")) b->text2 = "ON";
                else if (accept_kw("OFF")) b->text2 = "OFF";
                else if (cur().kind == Tok::Name && cur().text == "LIST") {
                    ++p;
                    b->text2 = "LIST";
                } else {
                    b->exprs.push_back(expression());
                    expect_op(",");
                    b->exprs.push_back(expression());
                }
                return b;
            }
        }
        if (accept_op("(")) {
            s->exprs.push_back(expression());
            expect_op(")");
        }
        if (accept_kw("ON")) s->text2 = "ON";
        else if (accept_kw("OFF")) s->text2 = "OFF";
        else if (accept_kw("STOP")) s->text2 = "STOP";
        else fail("expected ON, OFF or STOP after " + w);
        return s;
    }

    // COMMON [SHARED] [/block/] variables: arrays with empty parentheses.
    StmtP common(const Token& at) {
        // The ++p steps over the COMMON name token. A block name sits between slashes and may be
        // empty, as in COMMON // a, and is kept in text2.
        auto s = make(Stmt::Dim, at);
        s->text = "COMMON";
        ++p;
        if (accept_kw("SHARED")) s->flag = true;
        if (accept_op("/")) {
            if (cur().kind == Tok::Name) {
                s->text2 = cur().text;
                ++p;
            }
            expect_op("/");
        }
        do s->decls.push_back(declarator(false));
        while (accept_op(","));
        return s;
    }

    // ON ERROR GOTO keeps its label in text. ON TIMER(n) GOSUB and the like keep the event in
    // text, n in exprs and the label in text2. Any other ON is a computed jump: ON n GOTO 10, 20
    // gives exprs {n}, text "GOTO" and names {"10", "20"}.
    StmtP on_statement(const Token& at) {
        if (accept_kw("ERROR")) {
            auto s = make(Stmt::OnError, at);
            expect_kw("GOTO");
            s->text = label_target();
            return s;
        }
        if (cur().kind == Tok::Name && !cur().suffix &&
            (cur().text == "COM" || cur().text == "PEN" || cur().text == "UEVENT"))
            fail("ON " + cur().text + " (an event trap) is not supported yet");
        if (cur().kind == Tok::Name &&
            (cur().text == "TIMER" || cur().text == "KEY" || cur().text == "PLAY" || cur().text == "STRIG") &&
            !cur().suffix) {
            auto s = make(Stmt::OnEvent, at);
            s->text = cur().text;
            ++p;
            expect_op("(");
            s->exprs.push_back(expression());
            expect_op(")");
            expect_kw("GOSUB");
            s->text2 = label_target();
            return s;
        }
        auto s = make(Stmt::OnGoto, at);
        s->exprs.push_back(expression());
        if (accept_kw("GOTO")) s->text = "GOTO";
        else if (accept_kw("GOSUB")) s->text = "GOSUB";
        else fail("expected GOTO or GOSUB but found " + describe(cur()));
        do s->names.push_back(label_target());
        while (accept_op(","));
        return s;
    }

    // A ';' right after INPUT is kept in text2. A prompt string adds "prompt" to names, then ","
    // when a comma rather than ';' followed it. LINE INPUT reads only one target.
    StmtP input(const Token& at, bool line) {
        if (is_op("#")) return input_file(at, line);
        auto s = make(Stmt::Input, at);
        s->flag = line;
        if (accept_op(";")) s->text2 = ";";
        if (cur().kind == Tok::String) {
            s->text = cur().text;
            s->names.push_back("prompt");
            ++p;
            if (accept_op(",")) s->names.push_back(",");
            else expect_op(";");
        }
        do s->exprs.push_back(target());
        while (!line && accept_op(","));
        return s;
    }

    StmtP name_statement() {
        const Token at = cur();
        // OPTION and BASE are both name tokens, so OPTION BASE is recognised here before any
        // assignment rule.
        if (!at.suffix && at.text == "OPTION" && ahead().kind == Tok::Name && ahead().text == "BASE") return option_base(at);
        // WRITE without a file number is the screen's.
        if (!at.suffix && at.text == "WRITE" && !(ahead().kind == Tok::Op && (ahead().text == "=" || ahead().text == "#")))
            return write_screen(at);
        if (at_file_statement()) return file_statement();
        // Statements that this translator does not carry yet.
        static const std::set<std::string> NOT_YET = {"GET", "PUT", "DEF_SEG"};
        if (StmtP g = graphics_statement(at)) return g;
        const bool assigned = ahead().kind == Tok::Op && ahead().text == "=";
        if (!at.suffix && !assigned && at.text == "LPRINT") {
            // LPRINT [USING f$;] items, as PRINT.
            auto s = make(Stmt::Builtin, at);
            s->text = "LPRINT";
            ++p;
            print_tail(*s, s->text2);
            return s;
        }
        // Unless assigned, a name with a plain-argument row in the built-in table becomes that
        // statement. Otherwise what is left is an assignment or a call to a SUB.
        if (!at.suffix && !assigned && at.text == "COMMON") return common(at);
        // A statement of the built-in tables that takes a plain list of
        // arguments, unless the name is being assigned.
        if (!at.suffix && !(ahead().kind == Tok::Op && ahead().text == "=")) {
            if (takes_arguments(at.text)) {
                auto s = make(Stmt::Builtin, at);
                s->text = at.text;
                ++p;
                argument_list(s->exprs);
                return s;
            }
            if (NOT_YET.count(at.text)) fail_at(at, "the statement " + at.text + " is not supported yet");
        }
        ExprP target_expr = name_reference();
        if (accept_op("=")) {
            auto s = make(Stmt::Assign, at);
            s->exprs.push_back(std::move(target_expr));
            s->exprs.push_back(expression());
            return s;
        }
        // Only a plain name can be a SUB called without CALL, so a field reference must be
        // followed by '='.
        if (target_expr->kind != Expr::Name) fail("expected '=' after a record field");
        // A SUB called without CALL: name a, b (an argument list in
        // parentheses is the first argument).
        auto s = make(Stmt::Call, at);
        s->text = target_expr->text;
        s->text2 = target_expr->suffix ? std::string(1, target_expr->suffix) : "";
        s->flag = true;  // without CALL
        // Foo (a), b gives the arguments a and b, with a marked as grouped. Foo (a, b) gives a and
        // b, neither marked, since only a lone argument in parentheses is a value.
        if (target_expr->parens) {
            // Inc (x): without CALL the parentheses belong to the argument,
            // which is then a value, not the variable.
            if (target_expr->args.size() == 1) target_expr->args[0]->grouped = true;
            for (auto& a : target_expr->args) s->exprs.push_back(std::move(a));
            if (accept_op(",")) {
                do s->exprs.push_back(expression());
                while (accept_op(","));
            }
        } else if (!at_separator() && !is_kw("ELSE")) {
            do s->exprs.push_back(expression());
            while (accept_op(","));
        }
        return s;
    }

    // ---- File statements. Each becomes a Builtin whose text is its
    // keyword ("PRINT #", "OPEN", ...); the file number, where there is
    // one, is exprs[0]. A '#' before a number is optional except after
    // PRINT, WRITE, INPUT and LINE INPUT.
    static bool is_file_statement(const std::string& w) {
        static const std::set<std::string> WORDS = {"OPEN", "CLOSE", "WRITE", "FIELD", "GET", "PUT", "LSET",
                                                    "RSET", "LOCK", "UNLOCK", "SEEK", "KILL", "NAME", "CHDIR",
                                                    "MKDIR", "RMDIR", "FILES", "IOCTL"};
        return WORDS.count(w) != 0;
    }
    // The statement at a name token: a file statement unless it is an
    // assignment or the graphics GET and PUT, which start with a point.
    bool at_file_statement() const {
        const Token& k = cur();
        // The only suffix allowed is '#', which the lexer attaches in forms like CLOSE#1.
        // Assignments and the graphics GET and PUT are left to the other rules.
        if (k.kind != Tok::Name || (k.suffix && k.suffix != '#') || !is_file_statement(k.text)) return false;
        const Token& n = ahead();
        if (n.kind == Tok::Op && n.text == "=") return false;
        if ((k.text == "GET" || k.text == "PUT") && !k.suffix &&
            ((n.kind == Tok::Op && n.text == "(") || (n.kind == Tok::Keyword && n.text == "STEP")))
            return false;
        return true;
    }
    // [#]n, or #n when the mark is required; hashed: the '#' came as the
    // keyword's suffix (CLOSE#1).
    ExprP file_number(bool required, bool hashed) {
        // With hashed the '#' has already been taken as the keyword's suffix. Otherwise it is
        // optional unless required, and then its absence is an error.
        if (!hashed && !accept_op("#") && required) fail("expected '#' and a file number but found " + describe(cur()));
        return expression();
    }
    bool is_name(const char* w) const { return cur().kind == Tok::Name && !cur().suffix && cur().text == w; }
    bool accept_name(const char* w) {
        if (!is_name(w)) return false;
        ++p;
        return true;
    }
    StmtP file_statement() {
        const Token at = cur();
        const std::string w = at.text;
        const bool hashed = at.suffix == '#';
        ++p;
        auto s = make(Stmt::Builtin, at);
        s->text = w;
        // Statements that take no file number refuse the '#' suffix.
        if (hashed && (w == "LSET" || w == "RSET" || w == "KILL" || w == "NAME" || w == "CHDIR" || w == "MKDIR" ||
                       w == "RMDIR" || w == "FILES" || w == "OPEN"))
            fail_at(at, "unexpected '#' after " + w);
        if (w == "OPEN") return open_statement(std::move(s));
        if (w == "CLOSE") {
            // A bare CLOSE has no exprs. In CLOSE#1, #2 the attached '#' counts only for the first
            // number. Later ones take their own.
            if (hashed || (!at_separator() && !is_kw("ELSE"))) {
                bool first = true;
                do {
                    s->exprs.push_back(file_number(false, hashed && first));
                    first = false;
                } while (accept_op(","));
            }
            return s;
        }
        if (w == "WRITE") {
            s->text = "WRITE #";
            s->exprs.push_back(file_number(true, hashed));
            // After WRITE #n, values may be separated by commas or semicolons.
            if (accept_op(",")) {
                do s->exprs.push_back(expression());
                while (accept_op(",") || accept_op(";"));
            }
            return s;
        }
        // exprs hold n, then a width and a variable for each field. FIELD #1, 10 AS a$, 20 AS b$
        // gives {1, 10, a$, 20, b$}.
        if (w == "FIELD") {
            s->exprs.push_back(file_number(false, hashed));
            expect_op(",");
            do {
                s->exprs.push_back(expression());
                expect_kw("AS");
                s->exprs.push_back(target());
            } while (accept_op(","));
            return s;
        }
        if (w == "GET" || w == "PUT") {
            // GET #n [, [position] [, variable]]
            s->text = w + " #";  // apart from the graphics GET and PUT
            s->exprs.push_back(file_number(false, hashed));
            if (accept_op(",")) {
                // GET #1, , r gives exprs {1, null, r}. The variable is only read after a second
                // comma.
                if (is_op(",")) s->exprs.push_back(nullptr);
                else s->exprs.push_back(expression());
                if (accept_op(",")) s->exprs.push_back(target());
            }
            return s;
        }
        if (w == "LSET" || w == "RSET") {
            s->exprs.push_back(target());
            expect_op("=");
            s->exprs.push_back(expression());
            return s;
        }
        if (w == "LOCK" || w == "UNLOCK") {
            // LOCK #n [, [start] [TO end]]: exprs n, start or null, end or null
            s->exprs.push_back(file_number(false, hashed));
            // Always three slots, so the emitter can index 1 and 2 whether or not start and end
            // were given.
            s->exprs.push_back(nullptr);
            s->exprs.push_back(nullptr);
            if (accept_op(",")) {
                if (!is_kw("TO")) s->exprs[1] = expression();
                if (accept_kw("TO")) s->exprs[2] = expression();
                // A comma must be followed by a start, a TO end, or both.
                if (!s->exprs[1] && !s->exprs[2]) fail("expected a record or byte number after ','");
            }
            return s;
        }
        if (w == "SEEK" || w == "IOCTL") {
            s->exprs.push_back(file_number(false, hashed));
            expect_op(",");
            s->exprs.push_back(expression());
            return s;
        }
        if (w == "NAME") {
            s->exprs.push_back(expression());
            expect_kw("AS");
            s->exprs.push_back(expression());
            return s;
        }
        // KILL, CHDIR, MKDIR, RMDIR: one name; FILES: an optional pattern.
        if (w != "FILES" || (!at_separator() && !is_kw("ELSE"))) s->exprs.push_back(expression());
        return s;
    }
    // OPEN name [FOR mode] [ACCESS access] [lock] AS [#]n [LEN = l], or the
    // older OPEN mode$, [#]n, name [, l]. names holds the mode, access and
    // lock codes; exprs name, n and l (null when not given).
    StmtP open_statement(StmtP s) {
        // A comma after the first expression means the older form. OPEN "O", #1, "f" gives text
        // "OPEN OLD" and exprs {"O", 1, "f", null}.
        ExprP first = expression();
        if (accept_op(",")) {
            s->text = "OPEN OLD";
            s->exprs.push_back(std::move(first));
            s->exprs.push_back(file_number(false, false));
            expect_op(",");
            s->exprs.push_back(expression());
            s->exprs.push_back(accept_op(",") ? expression() : nullptr);
            return s;
        }
        // The codes go to names as decimal strings, 0 meaning not given. Mode: RANDOM 1, BINARY 2,
        // INPUT 3, OUTPUT 4, APPEND 5. Access: READ WRITE 1, READ 2, WRITE 3. Lock: SHARED 1, LOCK
        // READ WRITE 2, LOCK READ 3, LOCK WRITE 4. OPEN "f" FOR INPUT ACCESS READ AS #1 gives
        // names {"3", "2", "0"}.
        int mode = 0, access = 0, lock = 0;
        if (accept_kw("FOR")) {
            // INPUT and READ are keyword tokens. The other mode, access and lock words arrive as
            // names.
            if (accept_name("RANDOM")) mode = 1;
            else if (accept_name("BINARY")) mode = 2;
            else if (accept_kw("INPUT")) mode = 3;
            else if (accept_name("OUTPUT")) mode = 4;
            else if (accept_name("APPEND")) mode = 5;
            else fail("expected RANDOM, BINARY, INPUT, OUTPUT or APPEND but found " + describe(cur()));
        }
        if (accept_name("ACCESS")) {
            if (accept_kw("READ")) access = accept_name("WRITE") ? 1 : 2;
            else if (accept_name("WRITE")) access = 3;
            else fail("expected READ, WRITE or READ WRITE after ACCESS but found " + describe(cur()));
        }
        if (accept_kw("SHARED")) {
            lock = 1;
        } else if (accept_name("LOCK")) {
            if (accept_kw("READ")) lock = accept_name("WRITE") ? 2 : 3;
            else if (accept_name("WRITE")) lock = 4;
            else fail("expected READ, WRITE or READ WRITE after LOCK but found " + describe(cur()));
        }
        expect_kw("AS");
        s->exprs.push_back(std::move(first));
        s->exprs.push_back(file_number(false, false));
        if (accept_name("LEN")) {
            expect_op("=");
            s->exprs.push_back(expression());
        } else {
            s->exprs.push_back(nullptr);
        }
        s->names = {std::to_string(mode), std::to_string(access), std::to_string(lock)};
        return s;
    }
    // PRINT #n, [USING format;] items: items as for PRINT, the format in
    // exprs[1] when text2 is USING.
    StmtP print_file(const Token& at) {
        // PRINT #n alone has no items. Otherwise a comma must follow the number before the items.
        auto s = make(Stmt::Builtin, at);
        s->text = "PRINT #";
        s->exprs.push_back(file_number(true, false));
        if (at_separator() || is_kw("ELSE")) return s;
        expect_op(",");
        print_tail(*s, s->text2);
        return s;
    }
    // INPUT #n, variables and LINE INPUT #n, variable.
    StmtP input_file(const Token& at, bool line) {
        auto s = make(Stmt::Builtin, at);
        s->text = line ? "LINE INPUT #" : "INPUT #";
        s->exprs.push_back(file_number(true, false));
        expect_op(",");
        do s->exprs.push_back(target());
        while (!line && accept_op(","));
        return s;
    }

    // WRITE [a, b, ...] to the screen.
    StmtP write_screen(const Token& at) {
        // The ++p steps over the WRITE name token. WRITE alone has no exprs.
        auto s = make(Stmt::Builtin, at);
        s->text = "WRITE";
        ++p;
        if (at_separator() || is_kw("ELSE")) return s;
        do s->exprs.push_back(expression());
        while (accept_op(","));
        return s;
    }

    StmtP print(const Token& at) {
        auto s = make(Stmt::Print, at);
        if (is_op("#")) return print_file(at);
        // PRINT's USING mark goes to text. PRINT # puts it in text2, since its text is taken by
        // "PRINT #".
        print_tail(*s, s->text);
        return s;
    }

    // [USING format;] and the items of PRINT and PRINT #; using_mark gets
    // "USING" when there is a format.
    void print_tail(Stmt& s, std::string& using_mark) {
        // A leading USING format becomes the first entry of exprs. Each item then holds a
        // separator, a format or a value. PRINT a; b, gives value a, ';', value b, ','. A trailing
        // separator is kept as the last item.
        if (accept_kw("USING")) {
            using_mark = "USING";
            s.exprs.push_back(expression());
            expect_op(";");
        }
        while (!at_separator() && !is_kw("ELSE")) {
            PrintItem item;
            if (is_op(";") || is_op(",")) {
                item.separator = cur().text[0];
                ++p;
            } else if (accept_kw("USING")) {
                // PRINT x; USING f$; y: the items after it are formatted.
                item.format = expression();
                expect_op(";");
            } else {
                item.value = expression();
            }
            s.items.push_back(std::move(item));
        }
    }

    // ---- Graphics statements. Each becomes a Builtin with its arguments at
    // fixed places in exprs (null where left out) and its keywords (STEP,
    // SCREEN, B, BF, the PUT action) in names and text2.
    StmtP graphics_statement(const Token& at) {
        // Returns null when the name is assigned, suffixed or not a graphics word, so
        // name_statement goes on with its other forms.
        if (at.suffix || (ahead().kind == Tok::Op && ahead().text == "=")) return nullptr;
        const std::string& w = at.text;
        // GET and PUT with a coordinate are the graphics forms; with a file
        // number they belong to the file statements.
        bool block_form = (w == "GET" || w == "PUT") &&
                          ((ahead().kind == Tok::Op && ahead().text == "(") ||
                           (ahead().kind == Tok::Keyword && ahead().text == "STEP"));
        if (w != "PSET" && w != "PRESET" && w != "CIRCLE" && w != "PAINT" && w != "DRAW" && w != "PALETTE" &&
            w != "WINDOW" && !block_form)
            return nullptr;
        ++p;
        auto s = make(Stmt::Builtin, at);
        s->text = w;
        // PSET and PRESET: exprs x, y and an optional colour. A STEP is marked in names.
        if (w == "PSET" || w == "PRESET") {
            coordinate_pair(*s, "STEP");
            if (accept_op(",")) s->exprs.push_back(expression());
        } else if (w == "CIRCLE") {
            // CIRCLE: x, y and the radius, then up to four more arguments that may be left out.
            coordinate_pair(*s, "STEP");
            expect_op(",");
            s->exprs.push_back(expression());
            optional_arguments(*s, 4);
        } else if (w == "PAINT") {
            coordinate_pair(*s, "STEP");
            optional_arguments(*s, 3);
        } else if (w == "DRAW") {
            s->exprs.push_back(expression());
        } else if (w == "PALETTE") {
            // PALETTE USING keeps the array. PALETTE alone has no exprs. PALETTE a, c has two.
            if (accept_kw("USING")) {
                s->text2 = "USING";
                s->exprs.push_back(array_argument());
            } else if (!at_separator() && !is_kw("ELSE")) {
                s->exprs.push_back(expression());
                expect_op(",");
                s->exprs.push_back(expression());
            }
        } else if (w == "WINDOW") {
            rectangle(*s);
        } else if (w == "GET") {
            // Two points with distinct STEP marks, STEP1 and STEP2, so each can be relative on its
            // own.
            coordinate_pair(*s, "STEP1");
            expect_op("-");
            coordinate_pair(*s, "STEP2");
            expect_op(",");
            s->exprs.push_back(array_argument());
            if (accept_op(",")) s->exprs.push_back(expression());
        } else {  // PUT
            coordinate_pair(*s, "STEP");
            expect_op(",");
            s->exprs.push_back(array_argument());
            if (accept_op(",")) {
                // AND, OR and XOR arrive as keyword tokens and PSET and PRESET as names, so both
                // token kinds are compared.
                static const char* const ACTIONS[] = {"PSET", "PRESET", "AND", "OR", "XOR"};
                for (const char* a : ACTIONS)
                    if ((cur().kind == Tok::Name || cur().kind == Tok::Keyword) && cur().text == a && !cur().suffix) {
                        s->text2 = a;
                        ++p;
                    }
                // After the comma there must be an action, or a further comma that skips it.
                if (s->text2.empty() && !is_op(",")) fail("expected PSET, PRESET, AND, OR or XOR but found " + describe(cur()));
                if (accept_op(",")) s->exprs.push_back(expression());
            }
        }
        return s;
    }
    // [STEP] (x, y): two expressions; flag names the STEP in s.names.
    void coordinate_pair(Stmt& s, const char* flag) {
        // With STEP the given flag is pushed to names. An empty flag, as rectangle() passes, still
        // pushes an entry.
        if (accept_kw("STEP")) s.names.push_back(flag);
        expect_op("(");
        s.exprs.push_back(expression());
        expect_op(",");
        s.exprs.push_back(expression());
        expect_op(")");
    }
    // Up to n more ", value" arguments, each of which may be left out.
    void optional_arguments(Stmt& s, size_t n) {
        // CIRCLE (1, 2), 3, , , 0.5 fills the empty places with null. A trailing comma before the
        // end adds null too. More than n commas is an error.
        size_t given = 0;
        while (accept_op(",")) {
            if (++given > n) fail("too many arguments to " + s.text);
            if (is_op(",") || at_separator() || is_kw("ELSE")) s.exprs.push_back(nullptr);
            else s.exprs.push_back(expression());
        }
    }
    // An array named alone or by its first element to use: a, a(i).
    ExprP array_argument() {
        if (cur().kind != Tok::Name) fail("expected an array but found " + describe(cur()));
        return name_reference();
    }
    // [SCREEN] (x1, y1)-(x2, y2), for VIEW and WINDOW; nothing at all is
    // the reset form.
    void rectangle(Stmt& s) {
        // With a rectangle, names gets "RECT" and exprs gets x1, y1, x2, y2. Without one, the four
        // slots are null and RECT is absent.
        if (accept_kw("SCREEN")) s.names.push_back("SCREEN");
        if (!is_op("(")) {
            // VIEW SCREEN and WINDOW SCREEN alone are the runtime's error 5.
            for (int k = 0; k < 4; ++k) s.exprs.push_back(nullptr);
            return;
        }
        s.names.push_back("RECT");
        coordinate_pair(s, "");
        expect_op("-");
        coordinate_pair(s, "");
    }
    // LINE [[STEP] (x1, y1)] - [STEP] (x2, y2) [, colour [, B | BF [, style]]]
    StmtP line_graphics(const Token& at) {
        // Fixed slots: exprs 0 and 1 hold the first point or null, 2 and 3 the second, 4 the
        // colour and 5 the style. names gets "FIRST" when the first point is given, along with the
        // STEP marks and B or BF. LINE -(10, 20), , B gives exprs {null, null, 10, 20, null, null}
        // and names {"B"}.
        auto s = make(Stmt::Builtin, at);
        s->text = "LINE";
        if (is_op("(") || is_kw("STEP")) {
            s->names.push_back("FIRST");
            coordinate_pair(*s, "STEP1");
        } else {
            s->exprs.push_back(nullptr);
            s->exprs.push_back(nullptr);
        }
        expect_op("-");
        coordinate_pair(*s, "STEP2");
        s->exprs.push_back(nullptr);  // colour
        s->exprs.push_back(nullptr);  // style
        if (accept_op(",")) {
            // The colour slot is filled only when it is not skipped with a comma.
            if (!is_op(",") && !at_separator()) s->exprs[4] = expression();
            if (accept_op(",")) {
                if (cur().kind == Tok::Name && !cur().suffix && (cur().text == "B" || cur().text == "BF")) {
                    s->names.push_back(cur().text);
                    ++p;
                } else if (!is_op(",")) {
                    fail("expected B or BF but found " + describe(cur()));
                }
                if (accept_op(",")) s->exprs[5] = expression();
            }
        }
        return s;
    }
    // VIEW [[SCREEN] (x1, y1)-(x2, y2) [, fill [, border]]]
    StmtP view_graphics(const Token& at) {
        // The rectangle's four slots are followed by optional fill and border arguments.
        auto s = make(Stmt::Builtin, at);
        s->text = "VIEW";
        rectangle(*s);
        optional_arguments(*s, 2);
        return s;
    }

    // blocks[0] is the THEN branch. IF x GOTO 10 puts a single Goto in it and then looks for an
    // ELSE.
    StmtP if_statement(const Token& at, bool single_line) {
        auto s = make(Stmt::If, at);
        s->exprs.push_back(expression());
        if (accept_kw("GOTO")) {
            auto g = make(Stmt::Goto, at);
            g->text = label_target();
            s->blocks.emplace_back();
            s->blocks[0].push_back(std::move(g));
            return single_if_else(std::move(s));
        }
        expect_kw("THEN");
        // The IF is single-line when anything but a newline follows THEN, when a colon follows it,
        // or when it sits inside a single-line IF. So in "IF a THEN IF b THEN" the inner IF is
        // still single-line.
        if (!at_separator() || is_op(":") || single_line) {
            // Single-line IF.
            s->blocks.emplace_back();
            // THEN 100 is read as GOTO 100.
            if (cur().kind == Tok::Number) {
                auto g = make(Stmt::Goto, cur());
                g->text = t[p++].text;
                s->blocks[0].push_back(std::move(g));
            } else {
                block(s->blocks[0], [] { return false; }, true);
            }
            return single_if_else(std::move(s));
        }
        // Block form: exprs[i] is the condition for blocks[i], and an ELSE block comes last with
        // has_else set. block_lines has the line of the IF and of each ELSEIF and ELSE. IF a ...
        // ELSEIF b ... ELSE ... END IF gives exprs {a, b}, three blocks and has_else.
        s->blocks.emplace_back();
        s->block_lines.push_back(at.line);
        auto stop = [&] { return is_kw("ELSEIF") || is_kw("ELSE") || is_end_of("IF") || is_end_of("SUB") ||
                                 is_end_of("FUNCTION"); };
        block(s->blocks.back(), stop);
        for (;;) {
            if (is_kw("ELSEIF")) {
                s->block_lines.push_back(cur().line);
                ++p;
                s->exprs.push_back(expression());
                expect_kw("THEN");
                s->blocks.emplace_back();
                block(s->blocks.back(), stop);
            } else if (is_kw("ELSE")) {
                if (s->has_else) fail("a second ELSE in one IF");
                s->block_lines.push_back(cur().line);
                ++p;
                s->has_else = true;
                s->blocks.emplace_back();
                block(s->blocks.back(), stop);
            } else if (is_end_of("IF")) {
                p += 2;
                return s;
            } else {
                // Reached at END SUB, END FUNCTION or the end of the tokens. The error is reported
                // at the IF.
                fail_at(at, "block IF without END IF");
            }
        }
    }
    // Since an inner single-line block stops at ELSE, in IF a THEN IF b THEN x ELSE y the inner
    // IF's call here takes the ELSE. The ELSE therefore belongs to the nearest IF.
    StmtP single_if_else(StmtP s) {
        if (accept_kw("ELSE")) {
            s->has_else = true;
            s->blocks.emplace_back();
            if (cur().kind == Tok::Number) {
                auto g = make(Stmt::Goto, cur());
                g->text = t[p++].text;
                s->blocks.back().push_back(std::move(g));
            } else {
                block(s->blocks.back(), [] { return false; }, true);
            }
        }
        return s;
    }

    // exprs hold the variable, start and end, then a fourth only when STEP is given. line2 is the
    // line of the NEXT.
    StmtP for_statement(const Token& at) {
        auto s = make(Stmt::For, at);
        s->exprs.push_back(target());
        expect_op("=");
        s->exprs.push_back(expression());
        expect_kw("TO");
        s->exprs.push_back(expression());
        if (accept_kw("STEP")) s->exprs.push_back(expression());
        s->blocks.emplace_back();
        block(s->blocks[0], [&] { return is_kw("NEXT") || is_end_of("SUB") || is_end_of("FUNCTION"); });
        if (!is_kw("NEXT")) fail_at(at, "FOR without NEXT");
        s->line2 = cur().line;
        ++p;
        if (cur().kind == Tok::Name) {
            const Token& v = cur();
            const Expr& c = *s->exprs[0];
            // Checked only when the FOR's variable is a plain name. Both the text and the suffix
            // must match.
            if (c.kind == Expr::Name && (v.text != c.text || v.suffix != c.suffix))
                fail_at(v, "NEXT " + v.text + " does not match FOR " + c.text);
            ++p;
            // NEXT i, j closes the enclosing FOR too: leave ", j" as a NEXT.
            if (is_op(",")) {
                auto& tok = const_cast<Token&>(t[p]);
                tok.kind = Tok::Keyword;
                tok.text = "NEXT";
            }
        }
        return s;
    }

    // A top condition goes in text and a bottom one in text2, each WHILE or UNTIL. Only one is
    // allowed, and exprs holds it either way.
    StmtP do_statement(const Token& at) {
        auto s = make(Stmt::Do, at);
        if (is_kw("WHILE") || is_kw("UNTIL")) {
            s->text = cur().text;
            ++p;
            s->exprs.push_back(expression());
        }
        s->blocks.emplace_back();
        block(s->blocks[0], [&] { return is_kw("LOOP") || is_end_of("SUB") || is_end_of("FUNCTION"); });
        if (!is_kw("LOOP")) fail_at(at, "DO without LOOP");
        s->line2 = cur().line;
        ++p;
        if (is_kw("WHILE") || is_kw("UNTIL")) {
            if (!s->text.empty()) fail("a DO with a condition cannot have one at LOOP too");
            s->text2 = cur().text;
            ++p;
            s->exprs.push_back(expression());
        }
        return s;
    }

    // exprs[0] is the selector. cases[i] holds the tests for blocks[i], an empty list is CASE
    // ELSE, and block_lines holds each CASE's line.
    StmtP select_statement(const Token& at) {
        auto s = make(Stmt::Select, at);
        expect_kw("CASE");
        s->exprs.push_back(expression());
        // Only blank lines and comments may stand before the first CASE.
        while (cur().kind == Tok::Newline || is_op(":")) ++p;
        auto stop = [&] { return is_kw("CASE") || is_end_of("SELECT") || is_end_of("SUB") || is_end_of("FUNCTION"); };
        // CASE ELSE is the last case: one after it could never be chosen.
        // Reported once the SELECT is read, so that its END SELECT is not
        // reported too.
        std::optional<Token> after_else;
        for (;;) {
            if (is_end_of("SELECT")) {
                p += 2;
                if (after_else) fail_at(*after_else, "CASE after CASE ELSE");
                return s;
            }
            if (!is_kw("CASE")) fail_at(at, "SELECT CASE without END SELECT");
            s->block_lines.push_back(cur().line);
            // Every CASE with tests has at least one, so an empty last entry means CASE ELSE came
            // before. The first CASE after it is kept and reported at END SELECT.
            if (!s->cases.empty() && s->cases.back().empty() && !after_else) after_else = cur();
            ++p;
            std::vector<CaseTest> tests;
            if (accept_kw("ELSE")) {
                if (!s->cases.empty() && s->cases.back().empty()) fail("a second CASE ELSE");
            } else {
                do {
                    CaseTest c;
                    if (accept_kw("IS")) {
                        c.kind = CaseTest::Is;
                        // Accepts an operator token whose text occurs in the list string. A lone
                        // space also occurs there and is refused.
                        if (cur().kind != Tok::Op || std::string("= <> < > <= >=").find(cur().text) == std::string::npos ||
                            cur().text == " ")
                            fail("expected a relation after IS");
                        c.op = t[p++].text;
                        c.a = expression();
                    } else {
                        c.a = expression();
                        // CASE 1 TO 5 is a Range, CASE 3 a Value and CASE IS > 2 an Is test.
                        if (accept_kw("TO")) {
                            c.kind = CaseTest::Range;
                            c.b = expression();
                        } else {
                            c.kind = CaseTest::Value;
                        }
                    }
                    tests.push_back(std::move(c));
                } while (accept_op(","));
            }
            s->cases.push_back(std::move(tests));
            s->blocks.emplace_back();
            block(s->blocks.back(), stop);
        }
    }

    // The body ends at END SUB or END FUNCTION of either kind. The wrong one is reported at the
    // SUB or FUNCTION and its two tokens are stepped over. line is the keyword's line and column
    // is the name's column.
    void procedure(const Token& at, bool is_function) {
        if (in_procedure) fail_at(at, std::string(is_function ? "FUNCTION" : "SUB") + " inside a procedure");
        if (in_deffn) fail_at(at, std::string(is_function ? "FUNCTION" : "SUB") + " inside a DEF FN");
        Procedure proc;
        proc.is_function = is_function;
        if (cur().kind != Tok::Name) fail("expected a procedure name but found " + describe(cur()));
        proc.name = cur().text;
        proc.suffix = cur().suffix;
        proc.line = at.line;
        proc.column = cur().column;
        proc.implicit = implicit_of(proc.name);
        ++p;
        proc.params = parameter_list();
        if (accept_kw("STATIC")) proc.is_static = true;
        in_procedure = true;
        const char* closing = is_function ? "FUNCTION" : "SUB";
        block(proc.body, [&] { return is_end_of(closing) || is_end_of(is_function ? "SUB" : "FUNCTION"); });
        in_procedure = false;
        if (!is_end_of(closing)) {
            src.error(at.line, at.column, std::string(closing) + " without END " + closing);
            if (is_kw("END")) p += 2;  // the other END
        } else {
            proc.end_line = cur().line;
            p += 2;
        }
        program.procedures.push_back(std::move(proc));
    }

    // Reads one field per statement, skipping blank lines, colons and a leading line number, until
    // END TYPE. A failing field is skipped and the rest are still read.
    void record_type(const Token& at) {
        RecordType r;
        if (cur().kind != Tok::Name || cur().suffix) fail("expected a type name but found " + describe(cur()));
        r.name = cur().text;
        r.line = at.line;
        r.column = cur().column;
        ++p;
        for (;;) {
            while (cur().kind == Tok::Newline || is_op(":")) ++p;
            // A numbered program numbers the lines of its TYPEs too.
            if (cur().kind == Tok::Number && t[p - 1].kind == Tok::Newline) ++p;
            if (is_end_of("TYPE")) {
                p += 2;
                break;
            }
            if (at_end()) fail_at(at, "TYPE without END TYPE");
            const size_t before = p;
            try {
                Declarator d = declarator(false);
                // A field needs AS. The error points at the last token of the field.
                if (d.type == Type::None) fail_at(t[p - 1], "a field of a TYPE needs AS and its type");
                // These problems are reported without throwing, so the field is still kept.
                if (d.type == Type::String && !d.fixed_length)
                    src.error(d.line, d.column, "a STRING field of a TYPE needs a fixed length (STRING * n)");
                if (d.array) src.error(d.line, d.column, "array fields in a TYPE are not supported");
                r.fields.push_back(std::move(d));
                if (!at_separator()) fail("expected end of statement but found " + describe(cur()));
            } catch (ParseError&) {
                // A field that fails on its first token (ELSE, say) must
                // still be stepped over, or the loop never ends.
                if (p == before) ++p;
                skip_statement();
            }
        }
        program.records.push_back(std::move(r));
    }

    // The name must start with FN. DEF FNa(x) = expr keeps the value. DEF FN with nothing after
    // the parameters takes a block up to END DEF and sets multi_line and end_line.
    StmtP def_fn(const Token& at) {
        DefFn f;
        if (cur().kind != Tok::Name || cur().text.compare(0, 2, "FN") != 0)
            fail("expected a function name starting with FN after DEF");
        f.name = cur().text;
        f.suffix = cur().suffix;
        f.line = at.line;
        f.column = cur().column;
        f.implicit = implicit_of(f.name);
        ++p;
        f.params = parameter_list();
        for (const auto& d : f.params)
            if (d.array) src.error(d.line, d.column, "a DEF FN parameter cannot be an array");
        if (accept_op("=")) {
            f.value = expression();
        } else if (at_separator()) {
            // The block form, up to END DEF.
            if (in_deffn) fail_at(at, "DEF FN inside a DEF FN");
            f.multi_line = true;
            in_deffn = true;
            try {
                block(f.body, [&] { return is_end_of("DEF") || is_end_of("SUB") || is_end_of("FUNCTION"); });
            } catch (ParseError&) {
                // Cleared before rethrowing, so the statement loop that catches the error does not
                // see a DEF FN still open.
                in_deffn = false;
                throw;
            }
            in_deffn = false;
            if (!is_end_of("DEF")) fail_at(at, "DEF FN without END DEF");
            f.end_line = cur().line;
            p += 2;
        } else {
            fail("expected '=' or the end of the line after DEF " + f.name + " but found " + describe(cur()));
        }
        program.deffns.push_back(std::move(f));
        return make(Stmt::Nothing, at);
    }

    // The main block has no closing keyword. It ends when the tokens end or when src has stopped.
    void run() {
        block(program.main, [] { return false; });
    }
};

}  // namespace

// Builds the parser over the tokens, reads the whole program and moves the result out. Errors have
// already gone to source.
Program parse(Source& source, const std::vector<Token>& tokens) {
    Parser parser(source, tokens);
    parser.run();
    return std::move(parser.program);
}

}  // namespace ferixc
