// The process environment.
#pragma once
#include <cstdint>

// The value of a variable, or null when it is not set.
const char* platform_get_environment(const char* name);

// Adds or replaces the variable of an entry "name=value" (the text is
// copied). False when the entry has no "=" or an empty name.
bool platform_set_environment(const char* entry);

// The number of entries, and entry i (0-based, "name=value") or null.
int32_t platform_environment_count();
const char* platform_environment_entry(int32_t index);
