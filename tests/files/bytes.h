// Bytes for file tests: BASIC constants over lasting copies of a text,
// a string's bytes, and whole files read and written.
#pragma once
#include <cstdint>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "runtime/values/basic_string.h"

// A constant over a copy of the bytes kept for the whole run: a constant
// points at its text, and the caller's std::string is often a temporary.
inline BasicString* text(const std::string& t) {
    static std::mutex guard;
    static std::deque<std::string> kept;
    std::lock_guard<std::mutex> hold(guard);
    const std::string& bytes = kept.emplace_back(t);
    return string_literal(bytes.data(), int32_t(bytes.size()));
}

inline std::string value_of(const BasicString* s) {
    return std::string(reinterpret_cast<const char*>(s->chars), size_t(s->length));
}

inline std::string slurp(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

inline void spit(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
}
