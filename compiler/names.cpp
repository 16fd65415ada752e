// Symbol tables and the type rules.
#include "compiler/names.h"

#include <cctype>

namespace ferixc {

// Maps a type suffix to its type; any other character, 0 included, gives Type::None.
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

// The inverse of type_of_suffix; Record and None have no suffix and give 0.
char suffix_of_type(Type t) {
    switch (t) {
    case Type::Integer: return '%';
    case Type::Long: return '&';
    case Type::Single: return '!';
    case Type::Double: return '#';
    case Type::String: return '$';
    default: return 0;
    }
}

const char* type_name(Type t) {
    switch (t) {
    case Type::Integer: return "INTEGER";
    case Type::Long: return "LONG";
    case Type::Single: return "SINGLE";
    case Type::Double: return "DOUBLE";
    case Type::String: return "STRING";
    case Type::Record: return "record";
    default: return "nothing";
    }
}

const char* c_type(Type t) {
    switch (t) {
    case Type::Integer: return "int16_t";
    case Type::Long: return "int32_t";
    case Type::Single: return "float";
    case Type::Double: return "double";
    case Type::String: return "BasicString*";
    default: return "void";
    }
}

bool is_numeric(Type t) { return t == Type::Integer || t == Type::Long || t == Type::Single || t == Type::Double; }

// Orders the numeric types from narrowest to widest; every other type ranks 0.
int rank(Type t) {
    switch (t) {
    case Type::Integer: return 1;
    case Type::Long: return 2;
    case Type::Single: return 3;
    case Type::Double: return 4;
    default: return 0;
    }
}

// On equal rank a wins, so wider(Integer, Single) is Single and wider(Long, Long) is a.
Type wider(Type a, Type b) { return rank(a) >= rank(b) ? a : b; }

// For name X, Type::Integer and an array this gives "X%()", so X%, X% () and X! are three keys.
std::string Scope::key(const std::string& name, Type type, bool array) {
    return name + suffix_of_type(type) + (array ? "()" : "");
}

// A suffix fixes the type; without one, a type the bare name was declared AS overrides the
// implicit one. Gives nullptr when no symbol has that key.
Symbol* Scope::find(const std::string& name, char suffix, Type implicit, bool array) {
    Type type = suffix ? type_of_suffix(suffix) : implicit;
    if (!suffix) {
        auto d = declared_as_.find(name + (array ? "()" : ""));
        if (d != declared_as_.end()) type = d->second;
    }
    auto it = symbols_.find(key(name, type, array));
    if (it != symbols_.end()) return it->second;
    return nullptr;
}

// The scope owns every symbol it adds. Adding the same key again repoints the map but keeps the
// earlier symbol in order_, and emplace keeps the first declared_as_ type.
Symbol* Scope::add(const std::string& name, Type type, bool array, bool is_module, bool declared_as) {
    auto s = std::make_unique<Symbol>();
    s->name = name;
    s->type = type;
    s->is_array = array;
    s->is_module = is_module;
    Symbol* raw = s.get();
    owned_.push_back(std::move(s));
    symbols_[key(name, type, array)] = raw;
    if (declared_as) declared_as_.emplace(name + (array ? "()" : ""), type);
    order_.push_back(raw);
    return raw;
}

// The AS type is copied only when the parent declared this exact name with the same type.
void Scope::share(Symbol* s) {
    symbols_[key(s->name, s->type, s->is_array)] = s;
    // A module variable declared AS a type is reached by its bare name
    // here too, whatever the DEFtype of this scope.
    const std::string as_name = s->name + (s->is_array ? "()" : "");
    auto d = parent ? parent->declared_as_.find(as_name) : declared_as_.end();
    if (parent && d != parent->declared_as_.end() && d->second == s->type) declared_as_.emplace(as_name, s->type);
}

// With prefix "v_", MY.TOTAL as Single gives v_my_Dtotal_s; any other non-alphanumeric byte
// becomes '_'.
std::string mangle(const std::string& prefix, const std::string& name, Type type) {
    std::string out = prefix;
    // Letters become lower case, so the capital D of a period cannot meet
    // any other name's: my.total and my_total stay apart.
    for (char c : name) {
        if (c == '.') out += "_D";
        else out += std::isalnum((unsigned char)c) ? char(std::tolower((unsigned char)c)) : '_';
    }
    switch (type) {
    case Type::Integer: out += "_i"; break;
    case Type::Long: out += "_l"; break;
    case Type::Single: out += "_s"; break;
    case Type::Double: out += "_d"; break;
    case Type::String: out += "_str"; break;
    default: break;
    }
    return out;
}

}  // namespace ferixc
