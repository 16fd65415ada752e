// Built-ins of files and devices (runtime/files): the statements on file
// numbers and the file system, and EOF, LOF, LOC, SEEK and FREEFILE. File
// numbers are LONG; positions, record numbers and lengths go to the
// runtime as 64-bit values. The file number, where there is one, is the
// statement's first argument.
#include "compiler/builtins.h"

#include <map>

namespace ferixc {

namespace {

// A fixed-length string's place is a descriptor made over its storage.
bool is_fixed_string(const Value& v) { return v.code.rfind("string_new_fixed(", 0) == 0; }

std::string file_number(Emitter& e, const Stmt& s) { return e.number_of(*s.exprs[0], Type::Long); }

// OPEN name [FOR mode] [ACCESS access] [lock] AS [#]n [LEN = l]: the
// parser leaves the mode, access and lock codes in names. Each part is
// translated in source order, so errors come in order.
void open(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    const auto& a = s.exprs;
    std::string name = e.string_of(*a[0]), n = e.number_of(*a[1], Type::Long);
    std::string length = a[2] ? e.wide(*a[2]) + ", 1" : "0, 0";
    e.act(s.line, "open_file(" + name + ", " + s.names[0] + ", " + s.names[1] + ", " + s.names[2] + ", " + n + ", " +
                      length + ");");
}

// OPEN mode$, [#]n, name$ [, length]
void open_old(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    const auto& a = s.exprs;
    std::string mode = e.string_of(*a[0]), n = e.number_of(*a[1], Type::Long), name = e.string_of(*a[2]);
    std::string length = a[3] ? e.wide(*a[3]) + ", 1" : "0, 0";
    e.act(s.line, "open_file_old(" + mode + ", " + n + ", " + name + ", " + length + ");");
}

// CLOSE [[#]n [, [#]n] ...]: alone, every file.
void close(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    std::string code;
    for (const auto& x : s.exprs) code += "close_file(" + e.number_of(*x, Type::Long) + ", 1); ";
    e.act(s.line, s.exprs.empty() ? "close_file(0, 0);" : code);
}

// FIELD [#]n, width AS variable$, ...
void field(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    const auto& a = s.exprs;
    std::string code = "const int32_t file = " + file_number(e, s) + "; field_start(file); ";
    for (size_t i = 1; i + 1 < a.size(); i += 2) {
        std::string width = e.wide(*a[i]);
        Value v = e.place(*a[i + 1]);
        if (v.type != Type::String || is_fixed_string(v))
            e.fail(*a[i + 1], "FIELD needs a variable-length string variable");
        code += "field_item(" + v.code + ", " + width + "); ";
    }
    e.act(s.line, code);
}

// LOCK and UNLOCK [#]n [, [start] [TO end]]: exprs n, start or null, end or null.
void lock(Emitter& e, const Stmt& s, const BuiltinStatement& row) {
    const auto& a = s.exprs;
    std::string n = file_number(e, s);
    std::string start = a[1] ? e.wide(*a[1]) : "0";
    std::string end = a[2] ? e.wide(*a[2]) : "0";
    int flags = (a[1] ? 1 : 0) | (a[2] ? 2 : 0);
    e.act(s.line, std::string(row.call) + "(" + n + ", " + start + ", " + end + ", " + std::to_string(flags) + ");");
}

// PRINT #: one print_to_file per item, a number as its STR$ text with a
// blank after it; a comma moves to the next zone, TAB and SPC by the
// file's column, and a statement without a separator (or TAB or SPC) at
// its end ends the line.
void print_file(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    static const PrintTarget file{"print_to_file(file, ", "print_tab_to_file(file, ", "print_spaces_to_file(file, ",
                                  "PRINT #"};
    print_list(e, s, "const int32_t file = " + file_number(e, s) + "; ", 1, file);
}

// WRITE #: strings in double quotes, numbers without their leading blank,
// commas between them, and the line ended.
void write_file(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    std::string code = "const int32_t file = " + file_number(e, s) + "; ";
    if (s.exprs.size() == 1) code += "print_to_file(file, empty_string, 0, 0, 1); ";
    for (size_t i = 1; i < s.exprs.size(); ++i) {
        Value v = e.value(*s.exprs[i]);
        std::string text;
        if (v.type == Type::String)
            text = "string_concat(string_concat(basic::literal(\"\\\"\"), " + v.code + "), basic::literal(\"\\\"\"))";
        else if (is_numeric(v.type)) text = "string_ltrim(number_to_text(" + v.code + "))";
        else e.fail(*s.exprs[i], "type mismatch: WRITE # needs numbers and strings");
        bool last = i + 1 == s.exprs.size();
        if (!last) text = "string_concat(" + text + ", basic::literal(\",\"))";
        code += "print_to_file(file, " + text + ", 0, 0, " + (last ? "1" : "0") + "); ";
    }
    e.act(s.line, code);
}

// INPUT # reads one field per variable, LINE INPUT # a whole line. A
// variable after one that failed keeps its value.
void input_file(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    std::string code = "const int32_t file = " + file_number(e, s) + "; ";
    const bool line = s.text == "LINE INPUT #";
    for (size_t i = 1; i < s.exprs.size(); ++i) {
        Value v = e.place(*s.exprs[i]);
        std::string read;
        if (line) {
            if (v.type != Type::String) e.fail(*s.exprs[i], "type mismatch: LINE INPUT # needs a string variable");
            read = "line_input(file, " + v.code + ");";
        } else if (v.type == Type::String) {
            read = "input_string(file, " + v.code + ");";
        } else if (is_numeric(v.type)) {
            // The type word: the size in bits, bit 29 for a floating type.
            static const std::map<Type, std::string> WORDS = {{Type::Integer, "16u"},
                                                              {Type::Long, "32u"},
                                                              {Type::Single, "(32u | 1u << 29)"},
                                                              {Type::Double, "(64u | 1u << 29)"}};
            read = v.code + " = " + c_type(v.type) + "(input_number(file, " + WORDS.at(v.type) + "));";
        } else {
            e.fail(*s.exprs[i], "type mismatch: INPUT # needs numbers and strings");
        }
        code += i == 1 ? read + " " : "if (pending_error.load() == 0) { " + read + " } ";
    }
    e.act(s.line, code);
}

// GET # and PUT # [n] [, [position] [, variable]]: the record buffer
// without a variable; with one, its bytes (a variable-length string
// through the string forms).
void get_put(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    const auto& a = s.exprs;
    const bool get = s.text == "GET #";
    std::string file = e.number_of(*a[0], Type::Long);
    std::string position = a.size() > 1 && a[1] ? e.wide(*a[1]) + ", 1" : "0, 0";  // after the number
    if (a.size() < 3) {
        e.act(s.line, std::string(get ? "get_record(" : "put_record(") + file + ", " + position + ");");
        return;
    }
    Value v = e.place(*a[2]);
    std::string code = "const int32_t file = " + file + "; ";
    if (v.type == Type::String) {
        code += "BasicString* target = " + v.code + "; if (target->is_fixed_length) " +
                (get ? "get_variable(" : "put_variable(") + "file, " + position +
                ", target->chars, target->length); else " + (get ? "get_string(" : "put_string(") + "file, " +
                position + ", target);";
    } else if (is_numeric(v.type) || v.type == Type::Record) {
        code += std::string(get ? "get_variable(" : "put_variable(") + "file, " + position + ", &(" + v.code +
                "), sizeof(" + v.code + "));";
    } else {
        e.fail(*a[2], "type mismatch: " + s.text + " needs a variable");
    }
    e.act(s.line, code);
}

const BuiltinFunction FUNCTIONS[] = {
    {"EOF", "l", Result::Integer, "int16_t(end_of_file(%0))"},
    {"LOF", "l", Result::Double, "double(length_of_file(%0))"},
    {"LOC", "l", Result::Double, "double(file_location(%0))"},
    {"SEEK", "l", Result::Double, "double(seek_position(%0))"},
    {"FREEFILE", "", Result::Long, "free_file_number"},
    {"IOCTL$", "l", Result::String, "ioctl_text"},
    // No device here reports errors of its own: ERDEV is 0, ERDEV$ empty.
    {"ERDEV", "", Result::Integer, "int16_t(0)"},
    {"ERDEV$", "", Result::String, "string_new(0, 1)"},
    {"FILEATTR", "ll", Result::Long, "int32_t(file_attribute(%0, %1))"},
    {nullptr, nullptr, Result::Long, nullptr},
};

const BuiltinStatement STATEMENTS[] = {
    {"OPEN", Syntax::Own, "", "", open},
    {"OPEN OLD", Syntax::Own, "", "", open_old},
    {"CLOSE", Syntax::Own, "", "", close},
    {"PRINT #", Syntax::Own, "", "", print_file},
    {"WRITE #", Syntax::Own, "", "", write_file},
    {"INPUT #", Syntax::Own, "", "", input_file},
    {"LINE INPUT #", Syntax::Own, "", "", input_file},
    {"GET #", Syntax::Own, "", "", get_put},
    {"PUT #", Syntax::Own, "", "", get_put},
    {"FIELD", Syntax::Own, "", "", field},
    {"LOCK", Syntax::Own, "", "lock_file_range", lock},
    {"UNLOCK", Syntax::Own, "", "unlock_file_range", lock},
    {"SEEK", Syntax::Own, "lw", "seek_to(%0, %1);"},
    {"WIDTH #", Syntax::Own, "ll", "set_file_width(%0, %1);"},
    {"NAME", Syntax::Own, "$$", "rename_file(%0, %1);"},
    {"KILL", Syntax::Own, "$", "kill_files(%0);"},
    {"CHDIR", Syntax::Own, "$", "change_directory(%0);"},
    {"MKDIR", Syntax::Own, "$", "make_directory(%0);"},
    {"RMDIR", Syntax::Own, "$", "remove_directory(%0);"},
    {"FILES", Syntax::Own, "|$", "list_files(%0, %g0);"},
    {"IOCTL", Syntax::Own, "l$", "ioctl_statement(%0, %1);"},
    {"RESET", Syntax::Arguments, "", "close_file(0, 0);"},
    {nullptr, Syntax::Own, nullptr, nullptr},
};

// The runtime headers the calls above need.
const char* const HEADERS[] = {"runtime/files/files.h", "runtime/files/device_control.h", nullptr};

}  // namespace

const BuiltinTable FILE_BUILTINS = {FUNCTIONS, STATEMENTS, HEADERS};

}  // namespace ferixc
