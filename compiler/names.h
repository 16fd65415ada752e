// Names and types: the variables, constants, arrays and procedures a BASIC
// program declares or uses, how each is reached from the C++ it becomes,
// and the type rules of the numeric types.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "compiler/ast.h"

namespace ferixc {

Type type_of_suffix(char suffix);
char suffix_of_type(Type type);
const char* type_name(Type type);   // "INTEGER", ...
const char* c_type(Type type);      // "int16_t", ...
bool is_numeric(Type type);
int rank(Type type);                // Integer < Long < Single < Double
Type wider(Type a, Type b);

struct Symbol {
    std::string name;  // upper-case base name
    Type type = Type::Single;
    bool is_array = false;
    int dimensions = 1;       // arrays; 0 for an array parameter (any number)
    bool is_module = false;  // module level (static pool)
    bool is_const = false;
    bool shared = false;      // module symbols seen by every procedure (DIM SHARED, CONST)
    bool is_reference = false;  // a parameter passed by reference (a pointer)
    std::string const_code;     // constants: the C++ value
    bool has_number = false;    // a numeric constant whose value is known here
    long double number = 0;
    std::string cname;          // the C++ identifier
    std::string record;         // Type::Record: the TYPE's name
    int fixed = 0;              // STRING * n: n (the storage is n bytes at cname)
    bool static_array = false;  // arrays: allocated once (module DIM with constant bounds, STATIC)
};

// One scope of variables: the module or a procedure.
class Scope {
public:
    Scope* parent = nullptr;  // the module scope, for SHARED names and constants
    // Looks a name up; suffix 0 means "the name's implicit type".
    Symbol* find(const std::string& name, char suffix, Type implicit, bool array);
    Symbol* add(const std::string& name, Type type, bool array, bool is_module, bool declared_as = false);
    // Makes a module symbol visible here (SHARED, DIM SHARED).
    void share(Symbol* s);
    std::vector<Symbol*> symbols() const { return order_; }

private:
    static std::string key(const std::string& name, Type type, bool array);
    std::map<std::string, Symbol*> symbols_;
    std::map<std::string, Type> declared_as_;  // DIM x AS type: x without suffix
    std::vector<Symbol*> order_;
    std::vector<std::unique_ptr<Symbol>> owned_;
};

// A C++ identifier for a BASIC name: letters kept, a type letter added.
std::string mangle(const std::string& prefix, const std::string& name, Type type);

}  // namespace ferixc
