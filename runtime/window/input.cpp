// Key input of the program: INKEY$, SLEEP, END's wait and the line editor.
#include "runtime/window/input.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/sleep.h"
#include "platform/standard_input.h"
#include "runtime/core/clock.h"
#include "runtime/core/console.h"
#include "runtime/core/errors.h"
#include "runtime/core/memory.h"
#include "runtime/core/program.h"
#include "runtime/core/startup_hooks.h"
#include "runtime/core/state.h"
#include "runtime/core/traps.h"
#include "runtime/screen/code_page.h"
#include "runtime/screen/console_stream.h"
#include "runtime/screen/image.h"
#include "runtime/screen/image_operations.h"
#include "runtime/screen/text.h"
#include "runtime/values/basic_string.h"
#include "runtime/window/keyboard.h"
#include "runtime/window/terminal_screen.h"
#include "runtime/window/timing.h"

// ---- INKEY$ ----

int32_t take_bios_key(uint8_t bytes[2]) {
    // Head and tail are words; the offsets are their low bytes.
    uint8_t head = uint8_t(bios_word(BIOS_KEY_HEAD).load()), tail = uint8_t(bios_word(BIOS_KEY_TAIL).load());
    if (head == tail) return 0;
    uint8_t character = bios_byte(0x400 + head).load(), scan = bios_byte(0x401 + head).load();
    bios_word(BIOS_KEY_HEAD).store(head == BIOS_KEY_RING_LAST ? BIOS_KEY_RING_FIRST : uint8_t(head + 2));
    bytes[0] = character;
    bytes[1] = scan;
    if (character != 0 || scan == 0) return 1;
    bytes[0] = 0;
    return 2;
}

// An empty poll gives up the processor once. Only a tight polling loop,
// whose empty polls follow each other with next to no work between them,
// sleeps a millisecond: it then costs little, and a loop that does real
// work between its polls keeps its speed. A loop that has done nothing
// but poll for a while is waiting for a key: it sleeps until one comes,
// for at most a few milliseconds at a time (it may be watching the clock
// too), and costs next to nothing.
constexpr int64_t TIGHT_POLL_US = 50;
constexpr int64_t IDLE_AFTER_US = 250000;
constexpr uint32_t IDLE_WAIT_MS = 16;
static int64_t last_empty_poll_us = INT64_MIN / 2;
static int64_t tight_since_us = 0;

// keys_seen: the key event count before the poll; console input passes
// none (its bytes are no key events) and is not waited for that way.
constexpr uint64_t NO_KEY_EVENTS = UINT64_MAX;

static void empty_poll_wait(uint64_t keys_seen) {
    int64_t now = platform_monotonic_us();
    if (now - last_empty_poll_us >= TIGHT_POLL_US) {
        tight_since_us = now;
        platform_yield();
    } else if (now - tight_since_us >= IDLE_AFTER_US && keys_seen != NO_KEY_EVENTS && !waits_replaced()) {
        wait_for_key_event(keys_seen, IDLE_WAIT_MS);
    } else {
        wait_ms(1);
    }
    last_empty_poll_us = platform_monotonic_us();
}

// Console programs take keys from standard input (the console path below).
namespace {
const ConsoleInputSource* console_input();
bool console_byte_ready(const ConsoleInputSource* source, uint32_t timeout_ms);
bool console_read_more(const ConsoleInputSource* source, uint32_t timeout_ms);
bool console_ended_now();
uint8_t console_take_byte();
}  // namespace

BasicString* basic_inkey() {
    if (pending_error.load()) return string_new(0, 1);
    if (const ConsoleInputSource* source = console_input()) {
        // A program that polls for a key shows what it printed first.
        console_flush();
        // The next byte of standard input, without waiting; "" once it has ended.
        if (!console_byte_ready(source, 0)) {
            empty_poll_wait(NO_KEY_EVENTS);
            return string_new(0, 1);
        }
        uint8_t byte = console_take_byte();
        return string_from_bytes(&byte, 1);
    }
    uint8_t bytes[2];
    uint64_t keys_seen = key_event_count();
    int32_t length = take_bios_key(bytes);
    if (!length) empty_poll_wait(keys_seen);
    return string_from_bytes(bytes, length);
}

// ---- INPUT$(n) ----

// The second byte of an extended key that INPUT$ took the first byte of:
// the next INPUT$ starts with it, as the next INKEY$ would.
static int32_t input_keys_held = -1;

BasicString* input_keys(int32_t count) {
    if (pending_error.load()) return string_new(0, 1);
    if (count < 1 || count > 32767) {
        raise_error(5);
        return string_new(0, 1);
    }
    std::string keys;
    const ConsoleInputSource* source = console_input();
    while (int32_t(keys.size()) < count) {
        if (input_keys_held >= 0) {
            keys += char(input_keys_held);
            input_keys_held = -1;
            continue;
        }
        if (source) {
            if (console_byte_ready(source, 9)) {
                keys += char(console_take_byte());
                continue;
            }
            if (console_ended_now()) {
                // Nothing more will come: the keys there are, and error 62.
                raise_error(62);
                return string_new(0, 1);
            }
        } else {
            uint8_t bytes[2];
            int32_t length = take_bios_key(bytes);
            if (length) {
                keys += char(bytes[0]);
                if (length == 2) input_keys_held = bytes[1];
                continue;
            }
            wait_ms(1);
        }
        statement_hook(0);
        if (stop_requested.load() || pending_error.load()) return string_new(0, 1);
    }
    return string_from_bytes(keys.data(), int32_t(keys.size()));
}

bool end_take_key() {
    uint8_t bytes[2];
    return take_bios_key(bytes) != 0;
}

// ---- SLEEP ----

// SLEEP in a console program: a byte of standard input that arrives while
// it waits ends it, as a key pressed meanwhile would (bytes read earlier
// don't); the byte stays there for INKEY$ and INPUT. Without a time, the
// end of the input ends it too.
static void console_sleep(const ConsoleInputSource* source, bool timed, int64_t wait) {
    int64_t start = clock_ms();
    for (;;) {
        statement_hook(0);
        if (sleep_wake.load() || stop_requested.load()) return;
        int64_t left = 9;
        if (timed) {
            int64_t now = clock_ms();
            if (now < start || now - start >= wait) return;
            left = std::min<int64_t>(9, wait - (now - start));
        }
        if (console_read_more(source, uint32_t(left))) return;
        if (console_ended_now()) {
            if (!timed) return;
            wait_ms(uint32_t(std::max<int64_t>(1, left)));
        }
    }
}

void basic_sleep(int32_t seconds, int32_t given) {
    if (pending_error.load()) return;
    console_flush();
    sleep_wake = 0;
    bool timed = given && seconds > 0;
    int64_t start = clock_ms(), wait = int64_t(seconds) * 1000;
    if (const ConsoleInputSource* source = console_input()) return console_sleep(source, timed, wait);
    for (;;) {
        statement_hook(0);
        if (sleep_wake.load()) return;
        if (stop_requested.load()) return;
        if (!timed) {
            wait_ms(9);
            continue;
        }
        int64_t now = clock_ms();
        if (now < start || now - start >= wait) return;
        int64_t left = wait - (now - start);
        if (left <= 9) {
            wait_ms(uint32_t(std::max<int64_t>(1, left)));
            return;
        }
        wait_ms(9);
    }
}

// ---- the line check ----

namespace {

struct Field {
    std::string text;
    bool quoted;
};

bool is_space(uint8_t c) { return c == ' '; }

// Splits at commas; a field that starts with a quote runs to the closing
// quote. False when text follows a closing quote.
bool split_fields(const uint8_t* line, int32_t length, std::vector<Field>* fields) {
    int32_t i = 0;
    for (;;) {
        while (i < length && is_space(line[i])) ++i;
        Field f{std::string(), false};
        if (i < length && line[i] == '"') {
            f.quoted = true;
            int32_t end = i + 1;
            while (end < length && line[end] != '"') ++end;
            f.text.assign(reinterpret_cast<const char*>(line + i + 1), size_t(end - i - 1));
            i = end < length ? end + 1 : end;
            while (i < length && is_space(line[i])) ++i;
            if (i < length && line[i] != ',') return false;
        } else {
            int32_t end = i;
            while (end < length && line[end] != ',') ++end;
            int32_t last = end;
            while (last > i && is_space(line[last - 1])) --last;
            f.text.assign(reinterpret_cast<const char*>(line + i), size_t(last - i));
            i = end;
        }
        fields->push_back(f);
        if (i >= length) return true;
        ++i;  // the comma
    }
}

int32_t type_bits(int32_t type) {
    switch (type) {
        case INPUT_INT8: case INPUT_UINT8: return 8;
        case INPUT_INT16: case INPUT_UINT16: return 16;
        case INPUT_INT32: case INPUT_UINT32: case INPUT_SINGLE: return 32;
        default: return 64;
    }
}

bool is_unsigned(int32_t type) {
    return type == INPUT_UINT8 || type == INPUT_UINT16 || type == INPUT_UINT32 || type == INPUT_UINT64;
}
bool is_float(int32_t type) { return type == INPUT_SINGLE || type == INPUT_DOUBLE || type == INPUT_FLOAT; }

// "&", "&H..." or "&O..." with a value that fits the width unsigned.
bool based_number_fits(const std::string& t, int32_t bits) {
    if (t.size() == 1) return true;
    char kind = char(t[1] & ~0x20);
    std::string digits = t.substr(2);
    if (kind == 'H') {
        if (digits.size() > 16 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return false;
    } else if (kind == 'O') {
        if (digits.size() > 22 || digits.find_first_not_of("01234567") != std::string::npos) return false;
        if (digits.size() == 22 && digits[0] > '1') return false;
    } else {
        return false;
    }
    if (digits.empty()) return true;
    uint64_t value = std::strtoull(digits.c_str(), nullptr, kind == 'H' ? 16 : 8);
    return bits == 64 || value <= (uint64_t(1) << bits) - 1;
}

uint64_t based_value(const std::string& t) {
    if (t.size() < 3) return 0;
    return std::strtoull(t.c_str() + 2, nullptr, (t[1] & ~0x20) == 'H' ? 16 : 8);
}

bool integer_fits(const std::string& t, int32_t type) {
    size_t i = 0;
    bool negative = !t.empty() && t[0] == '-';
    if (negative) {
        if (is_unsigned(type)) return false;
        i = 1;
    }
    std::string digits = t.substr(i);
    if (digits.empty()) return true;  // "-" on its way to a number
    if (digits.find_first_not_of("0123456789") != std::string::npos) return false;
    if (digits[0] == '0' && digits.size() > 1) return false;
    if (digits == "0") return !negative || true;
    int32_t bits = type_bits(type);
    if (bits == 64) {
        const char* limit = is_unsigned(type) ? "18446744073709551615"
                            : negative         ? "9223372036854775808"
                                               : "9223372036854775807";
        size_t n = std::strlen(limit);
        return digits.size() < n || (digits.size() == n && digits <= limit);
    }
    if (digits.size() > 10) return false;
    int64_t value = std::strtoll(digits.c_str(), nullptr, 10);
    if (is_unsigned(type)) return value <= (int64_t(1) << bits) - 1;
    return negative ? value <= (int64_t(1) << (bits - 1)) : value <= (int64_t(1) << (bits - 1)) - 1;
}

bool float_fits(const std::string& t, int32_t type) {
    size_t i = 0, n = t.size();
    if (i < n && t[i] == '-') ++i;
    size_t int_start = i;
    while (i < n && std::isdigit(uint8_t(t[i]))) ++i;
    size_t int_digits = i - int_start;
    if (int_digits > 1 && t[int_start] == '0') return false;  // a leading 0 stands alone
    size_t frac_digits = 0, frac_zeros = 0;
    bool counting_zeros = true;
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && std::isdigit(uint8_t(t[i]))) {
            if (counting_zeros && t[i] == '0') ++frac_zeros; else counting_zeros = false;
            ++frac_digits, ++i;
        }
    }
    if (i < n) {
        char e = char(t[i] & ~0x20);
        if (e != 'E' && !(e == 'D' && type != INPUT_SINGLE)) return false;
        ++i;
        if (i < n && (t[i] == '-' || t[i] == '+')) ++i;
        while (i < n && std::isdigit(uint8_t(t[i]))) ++i;
        if (i < n) return false;
    }
    if (type == INPUT_FLOAT) return true;
    // Significant digits, counted when there are digits after the point.
    bool leading_zero_only = int_digits == 0 || (int_digits == 1 && t[int_start] == '0');
    size_t significant = leading_zero_only ? frac_digits - frac_zeros : int_digits + frac_digits;
    if (frac_digits && significant > (type == INPUT_SINGLE ? 8u : 16u)) return false;
    std::string c = t;
    for (char& ch : c)
        if (ch == 'd' || ch == 'D') ch = 'E';
    char* end = nullptr;
    long double v = std::strtold(c.c_str(), &end);
    if (end == c.c_str()) return true;  // only a sign or point so far
    v = std::fabs(v);
    long double largest = type == INPUT_SINGLE ? 3.402823E+38L : 1.7976931E+308L;
    long double smallest = type == INPUT_SINGLE ? 1.401298E-45L : 4.940656E-324L;
    return v <= largest && (v == 0 || v >= smallest);
}

bool field_fits(const Field& f, int32_t type) {
    if (type == INPUT_STRING) return true;
    if (f.quoted) return false;
    const std::string& t = f.text;
    if (t.empty()) return true;
    if (t[0] == '&') return based_number_fits(t, type_bits(type));
    return is_float(type) ? float_fits(t, type) : integer_fits(t, type);
}

template <typename T>
void put(void* address, T value) {
    std::memcpy(address, &value, sizeof value);
}

void store_number(const Field& f, const InputVariable& v) {
    const std::string& t = f.text;
    int32_t type = v.type;
    if (!t.empty() && t[0] == '&') {
        uint64_t raw = based_value(t);
        int32_t bits = type_bits(type);
        // The digits are the variable's bits: &HFFFF is -1 in a 16-bit one.
        int64_t as_signed = bits == 64 ? int64_t(raw) : int64_t(raw << (64 - bits)) >> (64 - bits);
        switch (type) {
            case INPUT_SINGLE: return put(v.address, float(as_signed));
            case INPUT_DOUBLE: return put(v.address, double(as_signed));
            case INPUT_FLOAT: return put(v.address, (long double)as_signed);
            default: break;
        }
        raw = uint64_t(as_signed);
        switch (type) {
            case INPUT_INT8: case INPUT_UINT8: return put(v.address, uint8_t(raw));
            case INPUT_INT16: case INPUT_UINT16: return put(v.address, uint16_t(raw));
            case INPUT_INT32: case INPUT_UINT32: return put(v.address, uint32_t(raw));
            default: return put(v.address, raw);
        }
    }
    std::string c = t;
    for (char& ch : c)
        if (ch == 'd' || ch == 'D') ch = 'E';
    switch (type) {
        case INPUT_SINGLE: return put(v.address, std::strtof(c.c_str(), nullptr));
        case INPUT_DOUBLE: return put(v.address, std::strtod(c.c_str(), nullptr));
        case INPUT_FLOAT: return put(v.address, std::strtold(c.c_str(), nullptr));
        case INPUT_UINT64: return put(v.address, uint64_t(std::strtoull(c.c_str(), nullptr, 10)));
        default: break;
    }
    int64_t value = std::strtoll(c.c_str(), nullptr, 10);
    switch (type) {
        case INPUT_INT8: case INPUT_UINT8: return put(v.address, uint8_t(value));
        case INPUT_INT16: case INPUT_UINT16: return put(v.address, uint16_t(value));
        case INPUT_INT32: case INPUT_UINT32: return put(v.address, uint32_t(value));
        default: return put(v.address, value);
    }
}

}  // namespace

bool input_line_fits(const uint8_t* line, int32_t length, const int32_t* types, int32_t count) {
    std::vector<Field> fields;
    if (!split_fields(line, length, &fields)) return false;
    if (int32_t(fields.size()) > count) return false;
    for (size_t i = 0; i < fields.size(); ++i)
        if (!field_fits(fields[i], types[i])) return false;
    return true;
}

void store_input_fields(const uint8_t* line, int32_t length, const InputVariable* variables, int32_t count) {
    std::vector<Field> fields;
    split_fields(line, length, &fields);
    for (int32_t i = 0; i < count; ++i) {
        Field f = i < int32_t(fields.size()) ? fields[size_t(i)] : Field{std::string(), false};
        const InputVariable& v = variables[i];
        if (v.type == INPUT_STRING) {
            BasicString* text = string_from_bytes(f.text.data(), int32_t(f.text.size()));
            string_assign(static_cast<BasicString*>(v.address), text);
        } else {
            store_number(f, v);
        }
    }
}

// ---- the editor ----

namespace {

constexpr int32_t LINE_LIMIT = 255;

struct Editor {
    std::vector<uint8_t> line;
    int32_t snapshot = 0;             // image index of the page copy
    int16_t cursor_row = 1, cursor_column = 1;
    uint8_t pending_newline = 0;
    bool block_shown = false;
};

ImageRecord* page() { return write_image; }

// Puts the page back as it was before the first key and prints line.
void reprint(Editor& e) {
    ImageRecord* target = page();
    const ImageRecord* saved = image_at(e.snapshot);
    if (target && saved && target->pixels && saved->pixels &&
        target->width == saved->width && target->height == saved->height)
        std::memcpy(target->pixels, saved->pixels,
                    size_t(target->width) * target->height * target->bytes_per_pixel);
    target->cursor_row = e.cursor_row;
    target->cursor_column = e.cursor_column;
    target->pending_newline = e.pending_newline;
    start_print_bytes(e.line.size());
    print_bytes(e.line.data(), e.line.size(), 0);
}

// The blinking block of graphics screens: exclusive or with the
// foreground colour, so that drawing it twice removes it.
void toggle_block(Editor& e) {
    ImageRecord* p = page();
    if (!p || p->is_text || !p->pixels || p->bytes_per_pixel != 1) return;
    int32_t fh = p->font == 8 || p->font == 9 ? 8 : p->font == 14 || p->font == 15 ? 14 : 16;
    int32_t fw = p->font == 9 || p->font == 15 || p->font == 17 ? 16 : 8;
    int32_t x0 = (p->cursor_column - 1) * fw, y0 = (p->cursor_row - 1) * fh;
    for (int32_t y = y0; y < y0 + fh && y < p->height; ++y)
        for (int32_t x = x0; x < x0 + fw && x < p->width; ++x)
            p->pixels[size_t(y) * p->width + x] ^= uint8_t(p->foreground & p->colour_mask);
    e.block_shown = !e.block_shown;
}

// The next key, waiting for it; 0 bytes only when the program is stopped.
int32_t next_key(Editor& e, uint8_t bytes[2]) {
    for (;;) {
        if (int32_t length = take_bios_key(bytes)) {
            if (e.block_shown) toggle_block(e);
            return length;
        }
        if (stop_requested.load()) {
            if (e.block_shown) toggle_block(e);
            stop_program_thread();
        }
        bool phase = (clock_ms() >> 9) & 1;
        if (phase != e.block_shown) toggle_block(e);
        wait_ms(10);
    }
}

void edit_line(Editor& e, const int32_t* types, int32_t count, bool whole_line) {
    auto fits = [&](const std::vector<uint8_t>& line) {
        return whole_line || input_line_fits(line.data(), int32_t(line.size()), types, count);
    };
    for (;;) {
        uint8_t key[2];
        if (next_key(e, key) == 2) continue;  // extended keys are not editing keys
        uint8_t c = key[0];
        if (c == 13) return;
        if (c == 10 || c == 11 || c == 12 || (c >= 28 && c <= 31)) continue;
        if (c == 7) {
            print_bytes(&c, 1, 0);
            continue;
        }
        if (c == 8) {
            if (e.line.empty()) continue;
            e.line.pop_back();
            reprint(e);
            continue;
        }
        std::vector<uint8_t> added;
        if (c == 9) {
            do added.push_back(' ');
            while ((e.line.size() + added.size()) % 8 != 0);
        } else {
            added.push_back(c);
        }
        for (uint8_t a : added) {
            if (e.line.size() >= size_t(LINE_LIMIT)) break;
            e.line.push_back(a);
            if (!fits(e.line)) {
                // Not a valid beginning: the character goes at once.
                e.line.pop_back();
                reprint(e);
                break;
            }
            print_bytes(&a, 1, 0);
        }
    }
}

// ---- the console path ----

const ConsoleInputSource STANDARD_INPUT{platform_read_standard_input,
                                        platform_standard_input_is_terminal};
std::atomic<const ConsoleInputSource*> console_source{nullptr};
std::vector<uint8_t>& console_ahead = *new std::vector<uint8_t>;  // read but not yet taken
bool console_ended = false;
Utf8Decoder console_decoder;

// Bytes read from standard input, as codes: UTF-8 is translated back to
// code page 437 when the console writes UTF-8.
void take_in(const uint8_t* chunk, int64_t n) {
    if (!console_stream_utf8()) {
        console_ahead.insert(console_ahead.end(), chunk, chunk + n);
        return;
    }
    uint8_t codes[4096 + 1];
    size_t count = utf8_decode(&console_decoder, chunk, size_t(n), codes);
    console_ahead.insert(console_ahead.end(), codes, codes + count);
}

// One line without its line end (LF or CR LF); false once the input has
// ended and nothing is left.
bool read_console_line(const ConsoleInputSource* source, std::vector<uint8_t>* line) {
    for (;;) {
        auto end = std::find(console_ahead.begin(), console_ahead.end(), uint8_t('\n'));
        if (end != console_ahead.end() || (console_ended && !console_ahead.empty())) {
            line->assign(console_ahead.begin(), end);
            console_ahead.erase(console_ahead.begin(), end == console_ahead.end() ? end : end + 1);
            if (!line->empty() && line->back() == '\r') line->pop_back();
            return true;
        }
        if (console_ended) return false;
        uint8_t chunk[4096];
        int64_t n = source->read(chunk, sizeof chunk, 50);
        if (n > 0) {
            take_in(chunk, n);
        } else if (n == 0) {
            console_ended = true;
        } else if (stop_requested.load()) {
            stop_program_thread();
        }
    }
}

const ConsoleInputSource* console_input() { return console_source.load(); }

// Reads ahead what comes within the timeout; true when bytes came.
bool console_read_more(const ConsoleInputSource* source, uint32_t timeout_ms) {
    if (console_ended) return false;
    uint8_t chunk[4096];
    int64_t n = source->read(chunk, sizeof chunk, timeout_ms);
    if (n > 0) take_in(chunk, n);
    else if (n == 0) console_ended = true;
    return n > 0;
}

// Whether a byte is ready, reading ahead what comes within the timeout.
bool console_byte_ready(const ConsoleInputSource* source, uint32_t timeout_ms) {
    if (!console_ahead.empty()) return true;
    return console_read_more(source, timeout_ms);
}

bool console_ended_now() { return console_ended; }

uint8_t console_take_byte() {
    uint8_t byte = console_ahead.front();
    console_ahead.erase(console_ahead.begin());
    return byte;
}

// The line as the editor would have built it from the same keys.
std::vector<uint8_t> typed_line(const std::vector<uint8_t>& keys) {
    std::vector<uint8_t> line;
    for (uint8_t c : keys) {
        if (c == 7 || c == 10 || c == 11 || c == 12 || c == 13 || (c >= 28 && c <= 31)) continue;
        if (c == 8) {
            if (!line.empty()) line.pop_back();
        } else if (c == 9) {
            do line.push_back(' ');
            while (line.size() % 8 != 0 && line.size() < size_t(LINE_LIMIT));
        } else if (line.size() < size_t(LINE_LIMIT)) {
            line.push_back(c);
        }
        if (line.size() > size_t(LINE_LIMIT)) line.resize(size_t(LINE_LIMIT));
    }
    return line;
}

template <typename Store>
void console_editor(const ConsoleInputSource* source, const int32_t* types, int32_t count,
                    bool whole_line, int32_t newline, Store store) {
    console_flush();  // the prompt, written without a line end
    std::vector<uint8_t> keys, line;
    for (;;) {
        if (!read_console_line(source, &keys)) {
            line.clear();
            break;
        }
        line = typed_line(keys);
        if (whole_line || input_line_fits(line.data(), int32_t(line.size()), types, count)) break;
        // Refused, as the editor refuses a key: the next line is read.
    }
    store(line);
    ImageRecord* w = page();
    if (w && !prints_to_stream(w)) {
        // A page shows the line as if it had been typed.
        start_print_bytes(line.size());
        print_bytes(line.data(), line.size(), 0);
        if (newline) print_bytes(nullptr, 0, 1);
    } else if (newline && !source->is_terminal()) {
        // A terminal's echo of Enter has already ended the line.
        print_bytes(nullptr, 0, 1);
    }
}

// Runs the editor around a body that stores the line.
template <typename Store>
void run_editor(const int32_t* types, int32_t count, bool whole_line, int32_t newline, Store store) {
    if (pending_error.load()) return;
    if (const ConsoleInputSource* source = console_source.load())
        return console_editor(source, types, count, whole_line, newline, store);
    int32_t presentation = auto_display.load();
    auto_display = 1;
    Editor e;
    ImageRecord* p = page();
    if (!p) return;
    e.cursor_row = p->cursor_row;
    e.cursor_column = p->cursor_column;
    e.pending_newline = p->pending_newline;
    int32_t handle = copy_image(0, 0);
    if (handle >= -1) {
        auto_display = presentation;
        raise_error(handle == -1 ? 516 : 517);
        return;
    }
    e.snapshot = -handle;
    // A text screen shows its own cursor where the typing goes.
    uint8_t cursor_was_visible = p->cursor_visible;
    if (p->is_text) p->cursor_visible = 1;
    terminal_screen_editing(true);
    edit_line(e, types, count, whole_line);
    terminal_screen_editing(false);
    p->cursor_visible = cursor_was_visible;
    store(e.line);
    free_image(handle, 1);
    if (newline) print_bytes(nullptr, 0, 1);
    if (presentation == 0) auto_display = 0;
}

}  // namespace

void input_variables(const InputVariable* variables, int32_t count, int32_t newline) {
    std::vector<int32_t> types;
    for (int32_t i = 0; i < count; ++i) types.push_back(variables[i].type);
    run_editor(types.data(), count, false, newline, [&](const std::vector<uint8_t>& line) {
        store_input_fields(line.data(), int32_t(line.size()), variables, count);
    });
}

void line_input(BasicString* variable, int32_t newline) {
    run_editor(nullptr, 1, true, newline, [&](const std::vector<uint8_t>& line) {
        string_assign(variable, string_from_bytes(line.data(), int32_t(line.size())));
    });
}

void set_console_input(bool on, const ConsoleInputSource* source) {
    console_ahead.clear();
    console_ended = false;
    console_decoder = Utf8Decoder{};
    console_source = on ? (source ? source : &STANDARD_INPUT) : nullptr;
}

void console_input_startup() { set_console_input(true); }
