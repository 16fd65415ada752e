// Built-ins of the screen: text output and the cursor, screen modes and
// pages, and the graphics statements (runtime/screen).
#include "compiler/builtins.h"

#include <map>

namespace ferixc {

namespace {

// WIDTH [columns][, rows] of the screen; a device or file form (WIDTH
// "LPT1:", n; WIDTH #f, n) has a text or # in front.
void width(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    const auto& a = s.exprs;
    if (a.size() > 2) e.fail(s.line, s.column, "too many arguments to WIDTH");
    if (!a.empty() && a[0] && a[0]->kind == Expr::Text) e.fail(*a[0], "WIDTH of a device is not supported yet");
    if (a.empty() || (!a[0] && (a.size() < 2 || !a[1]))) e.fail(s.line, s.column, "WIDTH needs columns or rows");
    uint32_t flags = 0;
    std::string columns = "0", rows = "0";
    if (a[0]) {
        columns = e.number_of(*a[0], Type::Long);
        flags |= 1;
    }
    if (a.size() > 1 && a[1]) {
        rows = e.number_of(*a[1], Type::Long);
        flags |= 2;
    }
    e.act(s.line, "set_text_size(0, " + columns + ", " + rows + ", " + std::to_string(flags) + ");");
}

// WRITE: the values separated by commas, strings in double quotes,
// numbers without the blank PRINT puts before them, then the line end.
void write_screen(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    std::string line = "basic::literal(\"\")";
    for (size_t i = 0; i < s.exprs.size(); ++i) {
        Value v = e.value(*s.exprs[i]);
        std::string piece = v.type == Type::String ? "string_concat(string_concat(basic::literal(\"\\\"\"), " + v.code +
                                                         "), basic::literal(\"\\\"\"))"
                                                   : "string_ltrim(number_to_text(" +
                                                         e.convert(v, v.type, *s.exprs[i]).code + "))";
        if (!is_numeric(v.type) && v.type != Type::String)
            e.fail(*s.exprs[i], "type mismatch: WRITE needs numbers and strings");
        if (i) line = "string_concat(" + line + ", basic::literal(\",\"))";
        line = "string_concat(" + line + ", " + piece + ")";
    }
    e.act(s.line, "BasicString* line = " + line + "; start_print_item(line); print_string(line, 1);");
}

// ---- Graphics. The parser leaves each argument at a fixed place in exprs
// (null where left out) and its keywords (STEP, SCREEN, B, BF) in names;
// the runtime takes a flags word with a bit for each.
struct Graphic {
    Emitter& e;
    const Stmt& s;
    uint32_t flags = 0;

    std::string x(size_t i, Type t) { return e.number_of(*s.exprs[i], t); }
    // An optional argument: its code, and its bit in flags when given.
    std::string opt(size_t i, Type t, int bit) {
        if (i < s.exprs.size() && s.exprs[i]) {
            flags |= 1u << bit;
            return e.number_of(*s.exprs[i], t);
        }
        return t == Type::Long ? "0" : t == Type::Single ? "0.0f" : "0.0";
    }
    std::string colour(size_t i, int bit) { return "uint32_t(" + opt(i, Type::Long, bit) + ")"; }
    bool has(const char* name) const {
        for (const auto& n : s.names)
            if (n == name) return true;
        return false;
    }
    void bit(const char* name, int b) {
        if (has(name)) flags |= 1u << b;
    }
    void done(const std::string& call) { e.act(s.line, call + ", " + std::to_string(flags) + ");"); }
};

// PSET and PRESET [STEP] (x, y) [, colour]
void point_statement(Emitter& e, const Stmt& s, const BuiltinStatement& row) {
    Graphic g{e, s};
    g.bit("STEP", 0);
    std::string c = g.colour(2, 1);
    g.done(std::string(row.call) + "(" + g.x(0, Type::Single) + ", " + g.x(1, Type::Single) + ", " + c);
}

// LINE [[STEP] (x1, y1)] - [STEP] (x2, y2) [, colour [, B | BF [, style]]]
void line(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    Graphic g{e, s};
    const auto& a = s.exprs;
    g.bit("FIRST", 0);
    g.bit("STEP2", 1);
    g.bit("STEP1", 2);
    std::string x1 = a[0] ? g.x(0, Type::Single) : "0.0f", y1 = a[1] ? g.x(1, Type::Single) : "0.0f";
    std::string c = g.colour(4, 3), style = g.opt(5, Type::Long, 4);
    std::string kind = g.has("BF") ? "2" : g.has("B") ? "1" : "0";
    g.done("draw_line(" + x1 + ", " + y1 + ", " + g.x(2, Type::Single) + ", " + g.x(3, Type::Single) + ", " + c + ", " +
           kind + ", " + style);
}

// VIEW [[SCREEN] (x1, y1)-(x2, y2) [, fill [, border]]]
void view(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    Graphic g{e, s};
    g.bit("RECT", 0);
    g.bit("SCREEN", 1);
    std::string r[4];
    for (int i = 0; i < 4; ++i) r[i] = s.exprs[size_t(i)] ? g.x(size_t(i), Type::Long) : "0";
    std::string fill = g.colour(4, 2), border = g.colour(5, 3);
    g.done("set_graphics_viewport(" + r[0] + ", " + r[1] + ", " + r[2] + ", " + r[3] + ", " + fill + ", " + border);
}

// WINDOW [[SCREEN] (x1, y1)-(x2, y2)]
void window(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    Graphic g{e, s};
    g.bit("RECT", 0);
    g.bit("SCREEN", 1);
    std::string r[4];
    for (int i = 0; i < 4; ++i) r[i] = s.exprs[size_t(i)] ? g.x(size_t(i), Type::Single) : "0.0f";
    g.done("set_window(" + r[0] + ", " + r[1] + ", " + r[2] + ", " + r[3]);
}

// CIRCLE [STEP] (x, y), radius [, colour [, start [, end [, aspect]]]]
void circle(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    Graphic g{e, s};
    g.bit("STEP", 0);
    std::string c = g.colour(3, 1), start = g.opt(4, Type::Double, 2), end = g.opt(5, Type::Double, 3),
                aspect = g.opt(6, Type::Double, 4);
    g.done("draw_circle(" + g.x(0, Type::Double) + ", " + g.x(1, Type::Double) + ", " + g.x(2, Type::Double) + ", " +
           start + ", " + end + ", " + aspect + ", " + c);
}

// PAINT [STEP] (x, y) [, fill [, border [, background]]]
void paint(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    Graphic g{e, s};
    const auto& a = s.exprs;
    g.bit("STEP", 0);
    if (a.size() > 2 && a[2] && e.value(*a[2]).type == Type::String)
        e.fail(*a[2], "PAINT with a tile pattern is not supported");
    std::string fill = g.colour(2, 1), border = g.colour(3, 2);
    if (a.size() > 4 && a[4]) {
        (void)e.value(*a[4]);
        g.flags |= 8;  // a background: the runtime's error 5
    }
    g.done("paint_area(" + g.x(0, Type::Single) + ", " + g.x(1, Type::Single) + ", " + fill + ", " + border);
}

void draw(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    e.act(s.line,
          "{ BasicString* commands = " + e.string_of(*s.exprs[0]) + "; draw_string(commands->chars, commands->length); }");
}

// GET [STEP] (x1, y1)-[STEP] (x2, y2), array[(index)]
void get_block(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    Graphic g{e, s};
    g.bit("STEP1", 0);
    g.bit("STEP2", 1);
    std::string region = e.array_region(*s.exprs[4], "GET", false);
    std::string off = g.colour(5, 2);
    e.act(s.line, "{ basic::ArrayRegion region = " + region + "; get_image_block(" + g.x(0, Type::Single) + ", " +
                      g.x(1, Type::Single) + ", " + g.x(2, Type::Single) + ", " + g.x(3, Type::Single) +
                      ", region.start, region.bytes, " + off + ", " + std::to_string(g.flags) + "); }");
}

// PUT [STEP] (x, y), array[(index)] [, action [, transparent colour]]
void put_block(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    Graphic g{e, s};
    g.bit("STEP", 0);
    std::string region = e.array_region(*s.exprs[2], "PUT", false);
    static const std::map<std::string, int> ACTIONS = {{"XOR", 0}, {"PSET", 1}, {"PRESET", 2}, {"AND", 3}, {"OR", 4}};
    auto it = ACTIONS.find(s.text2);
    std::string action = std::to_string(it == ACTIONS.end() ? 5 : it->second);
    std::string transparent = g.colour(3, 2);
    e.act(s.line, "{ basic::ArrayRegion region = " + region + "; put_image_block(" + g.x(0, Type::Single) + ", " +
                      g.x(1, Type::Single) + ", region.start, region.bytes, " + action + ", " + transparent + ", " +
                      std::to_string(g.flags) + "); }");
}

// PALETTE [attribute, colour] or PALETTE USING array[(index)]
void palette(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    const auto& a = s.exprs;
    if (s.text2 == "USING") {
        const Expr& x = *a[0];
        std::string region = e.array_region(x, "PALETTE USING", true);
        Symbol* arr = e.lookup(x.text, x.suffix, x.implicit, true);
        e.act(s.line, "{ basic::ArrayRegion region = " + region + "; set_palette_using(region.start, region.count, " +
                          (arr->type == Type::Integer ? "16" : "32") + "); }");
    } else if (a.empty()) {
        e.act(s.line, "set_palette(0, 0, 0);");
    } else {
        std::string attribute = e.number_of(*a[0], Type::Long);
        e.act(s.line, "set_palette(" + attribute + ", " + e.number_of(*a[1], Type::Long) + ", 1);");
    }
}

// POINT (x, y): the colour there; POINT (n): a coordinate of the last point.
Value point(Emitter& e, const Expr& x, const BuiltinFunction&) {
    const auto& a = x.args;
    if (a.size() == 1) return {"point_coordinate(" + e.number_of(*a[0], Type::Double) + ")", Type::Single};
    if (a.size() != 2) e.fail(x, "wrong number of arguments to POINT");
    std::string px = e.number_of(*a[0], Type::Single);
    return {"double(point_colour(" + px + ", " + e.number_of(*a[1], Type::Single) + "))", Type::Double};
}

// The runtime has no coordinate mapping function of its own yet.
Value pmap(Emitter& e, const Expr& x, const BuiltinFunction&) { e.fail(x, "the function PMAP is not supported yet"); }

// TAB and SPC move the cursor of a PRINT list; they have no value.
Value print_only(Emitter& e, const Expr& x, const BuiltinFunction& row) {
    e.fail(x, std::string(row.keyword) + " belongs in a PRINT, PRINT # or LPRINT list");
}

const BuiltinFunction FUNCTIONS[] = {
    {"CSRLIN", "", Result::Long, "current_row"},
    {"POS", "|l", Result::Long, "current_column(%0)"},
    {"POINT", "", Result::Double, "", point},
    {"PMAP", "", Result::Double, "", pmap},
    {"SCREEN", "ll|l", Result::Long, "screen_cell(%0, %1, %2, %g2)"},
    {"TAB", "", Result::String, "", print_only},
    {"SPC", "", Result::String, "", print_only},
    {nullptr, nullptr, Result::Long, nullptr},
};

const BuiltinStatement STATEMENTS[] = {
    {"CLS", Syntax::Arguments, "|l", "clear_screen(%0, 0, %f);"},
    {"COLOR", Syntax::Arguments, "|lll", "set_colour(%0, %1, %2, %f);"},
    {"LOCATE", Syntax::Arguments, "|lllll", "set_cursor(%0, %1, %2, %3, %4, %f);"},
    {"SCREEN", Syntax::Arguments, "|llll", "set_screen_mode(%0, %1, %2, %3, 0, %f);"},
    {"PCOPY", Syntax::Arguments, "ll", "copy_page(%0, %1);", nullptr, "PCOPY needs a source and a destination page"},
    {"WIDTH", Syntax::Arguments, "", "", width},
    {"VIEW PRINT", Syntax::Own, "|ll", "set_view_print(%0, %1, %g0);"},
    {"WRITE", Syntax::Own, "", "", write_screen},
    {"PSET", Syntax::Own, "", "plot_point", point_statement},
    {"PRESET", Syntax::Own, "", "unplot_point", point_statement},
    {"LINE", Syntax::Own, "", "", line},
    {"VIEW", Syntax::Own, "", "", view},
    {"WINDOW", Syntax::Own, "", "", window},
    {"CIRCLE", Syntax::Own, "", "", circle},
    {"PAINT", Syntax::Own, "", "", paint},
    {"DRAW", Syntax::Own, "", "", draw},
    {"GET", Syntax::Own, "", "", get_block},
    {"PUT", Syntax::Own, "", "", put_block},
    {"PALETTE", Syntax::Own, "", "", palette},
    {nullptr, Syntax::Own, nullptr, nullptr},
};

// The runtime headers the calls above need.
const char* const HEADERS[] = {
    "runtime/screen/image.h",
    "runtime/screen/image_operations.h",
    "runtime/screen/palette.h",
    "runtime/screen/text.h",
    "runtime/screen/circle.h",
    "runtime/screen/draw_string.h",
    "runtime/screen/graphics.h",
    "runtime/screen/image_block.h",
    "runtime/screen/paint.h",
    "runtime/screen/translated_graphics.h",
    nullptr,
};

}  // namespace

const BuiltinTable SCREEN_BUILTINS = {FUNCTIONS, STATEMENTS, HEADERS};

}  // namespace ferixc
