// Built-ins of the network connections (runtime/network): OPENCLIENT,
// OPENHOST and OPENCONNECTION give the negative numbers that GET, PUT, LOF,
// EOF and CLOSE take for network streams; CONNECTIONADDRESS$ a peer's.
#include "compiler/builtins.h"

namespace ferixc {

namespace {

// The numbers are LONG: a name with another type letter is a mismatch.
Value connection(Emitter& e, const Expr& x, const BuiltinFunction& row) {
    if (x.args.size() != 1) e.fail(x, std::string("wrong number of arguments to ") + row.keyword);
    if (x.suffix && x.suffix != '$' && x.suffix != '&')
        e.fail(x, std::string("type mismatch: ") + row.keyword + " returns a LONG");
    return plain_function(e, x, row);
}

const BuiltinFunction FUNCTIONS[] = {
    {"OPENCLIENT", "$", Result::Long, "open_client", connection},
    {"OPENHOST", "$", Result::Long, "open_host", connection},
    {"OPENCONNECTION", "l", Result::Long, "accept_connection", connection},
    {"CONNECTIONADDRESS$", "l", Result::String, "connection_address", connection},
    {nullptr, nullptr, Result::Long, nullptr},
};

const BuiltinStatement STATEMENTS[] = {
    {nullptr, Syntax::Own, nullptr, nullptr},
};

// The runtime headers the calls above need.
const char* const HEADERS[] = {"runtime/network/network.h", nullptr};

}  // namespace

const BuiltinTable NETWORK_BUILTINS = {FUNCTIONS, STATEMENTS, HEADERS};

}  // namespace ferixc
