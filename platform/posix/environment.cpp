/*
 * Reads, sets and walks the process environment, whose entries are "NAME=value" strings; an index
 * into it is checked against a fresh count taken from environ up to its null terminator.
 */
#include "platform/environment.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

const char* platform_get_environment(const char* name) { return getenv(name); }

bool platform_set_environment(const char* entry) {
    const char* equals = std::strchr(entry, '=');
    // An entry with no '=' or an empty name is refused; "A=b=c" splits at the first '=', setting A
    // to "b=c".
    if (!equals || equals == entry) return false;
    // setenv keeps its own copies of the name and the value.
    std::string name(entry, equals);
    return setenv(name.c_str(), equals + 1, 1) == 0;
}

int32_t platform_environment_count() {
    int32_t n = 0;
    if (environ)
        while (environ[n]) ++n;
    return n;
}

const char* platform_environment_entry(int32_t index) {
    if (index < 0 || index >= platform_environment_count()) return nullptr;
    return environ[index];
}
