// The few runtime services the READ and INPUT # fuzz targets need, kept
// minimal so the targets build from their own sources: errors are recorded,
// strings are plain heap copies, network numbers are not used.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/values/basic_string.h"

std::atomic<int32_t> check_pending{0};
std::atomic<int32_t> pending_error{0};

void raise_error(int32_t code) {
    if (pending_error.load()) return;
    pending_error = code < 1 ? 5 : code;
    check_pending = 1;
}

BasicString* string_new(int32_t length, int32_t) {
    auto* s = static_cast<BasicString*>(std::calloc(1, sizeof(BasicString)));
    s->chars = static_cast<uint8_t*>(std::calloc(size_t(length) + 1, 1));
    s->length = length;
    s->is_temporary = 1;
    return s;
}

BasicString* string_from_bytes(const void* bytes, int32_t length) {
    BasicString* s = string_new(length, 1);
    if (length) std::memcpy(s->chars, bytes, size_t(length));
    return s;
}

BasicString* string_literal(const void* text, int32_t length) { return string_from_bytes(text, length); }

BasicString* string_assign(BasicString* d, BasicString* s) {
    std::free(d->chars);
    d->chars = s->chars;
    d->length = s->length;
    std::free(s);
    return d;
}

void string_free(BasicString* s) {
    std::free(s->chars);
    std::free(s);
}

void network_get_variable(int32_t, void*, int64_t) {}
void network_get_string(int32_t, BasicString*) {}
void network_put_bytes(int32_t, const void*, int64_t) {}
void network_close(int32_t) {}
void network_close_all() {}
int64_t network_length(int32_t) { return 0; }
int32_t network_end_of_file(int32_t) { return 0; }

// The printer's file, for OPEN "LPT1:": none here.
std::string printer_file() { return std::string(); }
