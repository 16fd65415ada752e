// PRINT #, INPUT #, LINE INPUT #, EOF, LOF, LOC and SEEK.
#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/core/errors.h"
#include "runtime/core/state.h"
#include "runtime/files/file_layer.h"
#include "runtime/files/files.h"
#include "runtime/network/network_files.h"
#include "runtime/values/basic_string.h"
#include "runtime/values/number_input.h"

namespace {

bool pending() { return pending_error.load(std::memory_order_relaxed) != 0; }

constexpr int32_t END_OF_DATA = -1, READ_FAILED = -2;

// One byte at the position; Ctrl+Z ends the file and stays unread. A
// quiet read (the look past a line end) raises nothing when the byte
// cannot be read: the next statement meets that.
int32_t read_byte(int32_t index, bool quiet = false) {
    FileRecord& r = file_record(index);
    const uint8_t* p;
    int64_t n;
    if (r.position >= r.buffer_start && r.position < r.buffer_start + r.buffer_length) {
        p = r.buffer + (r.position - r.buffer_start);
        n = 1;
    } else {
        n = file_peek(index, &p);
    }
    FileRecord& f = file_record(index);
    if (n < 0) {
        if (!quiet) raise_transfer_error(n);
        return READ_FAILED;
    }
    if (n == 0 || *p == 26) {
        f.at_end = 1;
        return END_OF_DATA;
    }
    ++f.position;
    f.at_end = 0;
    return *p;
}

void put_back(int32_t index) { --file_record(index).position; }

void finish_line_end(int32_t index, int32_t b) {
    int32_t c = read_byte(index, true);
    if (c < 0) return;
    if ((b == 13 && c == 10) || (b == 10 && c == 13)) {
        if (read_byte(index, true) < 0) return;
    }
    put_back(index);
}

void skip_after_number(int32_t index, int32_t b) {
    for (;;) {
        if (b == 13 || b == 10) {
            finish_line_end(index, b);
            return;
        }
        if (b == ',' || b < 0) return;
        if (b == ' ') {
            int32_t c = read_byte(index);
            if (c == 13 || c == 10 || c == ' ' || c == ',') {
                b = c;
                continue;
            }
            if (c >= 0) put_back(index);
            return;
        }
        b = read_byte(index);
    }
}

// The checks of every INPUT operation: the record index, or -1.
int32_t input_file(int32_t n) {
    int32_t index = open_file_index(n);
    if (index < 0) return -1;
    const FileRecord& r = file_record(index);
    if (r.mode != FILE_INPUT) {
        raise_error(54);
        return -1;
    }
    if (!r.can_read) {
        raise_error(75);
        return -1;
    }
    file_recheck(index);
    return index;
}

// Result 0 number, 1 too long, 2 end of file first, 3 error raised.
int32_t scan_number(int32_t index, ScannedNumber& number) {
    scanned_clear(number);
    int32_t b;
    do b = read_byte(index);
    while (b == ' ');
    if (b == END_OF_DATA) return 2;
    if (b == READ_FAILED) return 3;
    NumberScan scan;
    if (b == '&') {
        b = read_byte(index);
        int radix = (b == 'H' || b == 'h') ? 1 : (b == 'O' || b == 'o') ? 2 : 0;
        if (radix) {
            for (;;) {
                b = read_byte(index);
                bool digit = radix == 1 ? (b >= '0' && b <= '9') || ((b | 32) >= 'a' && (b | 32) <= 'f')
                                        : b >= '0' && b <= '7';
                if (!digit) break;
                if (!scanned_add_digit(number, char(b))) scan.too_long = true;
                number.radix = uint8_t(radix);
            }
        }
    } else {
        while (scan_decimal_byte(scan, number, b)) b = read_byte(index);
    }
    if (b == READ_FAILED) return 3;
    scan_finish(scan, number);
    skip_after_number(index, b);
    if (pending() && !scan.too_long) return 3;
    return scan.too_long ? 1 : 0;
}

// scan_number and its errors: true with a number to convert.
bool scan_for_input(int32_t n, ScannedNumber& number) {
    if (pending()) return false;
    if (n < 0) {
        raise_error(258);
        return false;
    }
    int32_t index = input_file(n);
    if (index < 0) return false;
    const uint64_t start = file_record(index).position;
    switch (scan_number(index, number)) {
    case 1: raise_error(6); return false;
    case 2: raise_error(62); return false;
    case 3:
        // Unreadable bytes (another program's lock) leave the file as it was.
        file_record(index).position = start;
        return false;
    default: return true;
    }
}

// The numeric INPUT #s: a number that does not fit the type is an overflow.
template <typename T, typename Convert>
T input_converted(int32_t n, Convert convert) {
    ScannedNumber number;
    if (!scan_for_input(n, number)) return 0;
    T value;
    if (!convert(number, &value)) {
        raise_error(6);
        return 0;
    }
    return value;
}

// Through a constant over the text: the variable takes the bytes in its
// own room when they fit, without a new string in the pool.
void assign_bytes(BasicString* variable, const std::string& text) {
    string_assign(variable, string_literal(text.data(), int32_t(text.size())));
}

// Never destroyed: in use until the process ends.
std::string& scratch = *new std::string;
std::string& output = *new std::string;

}  // namespace

// The text, its padding and its line end go to the file in one write. An
// item (not the blanks of TAB and SPC) that would run past a width other
// than 255 starts a new line unless it starts one already; past the width
// a line end goes in before the next byte, and padding to a zone that no
// longer fits ends the line instead.
static void print_bytes(int32_t n, const uint8_t* bytes, int64_t length, int32_t space, int32_t zone, int32_t line,
                        bool item) {
    if (pending() || n < 0) return;
    int32_t index = open_file_index(n);
    if (index < 0) return;
    FileRecord& r = file_record(index);
    if (r.mode != FILE_OUTPUT) {
        raise_error(54);
        return;
    }
    if (!r.can_write) {
        raise_error(75);
        return;
    }
    const int64_t width = r.width == 255 ? INT64_MAX : r.width;
    int64_t column = r.column;
    output.clear();
    auto put = [&](uint8_t c) {
        if (c == 13) {
            column = 1;
        } else if (c != 10) {
            if (column > width) {
                output += "\r\n";
                column = 1;
            }
            ++column;
        }
        output += char(c);
    };
    if (item && column > 1 && column + length - 1 > width) {
        output += "\r\n";
        column = 1;
    }
    for (int64_t i = 0; i < length; ++i) put(bytes[i]);
    if (space) put(' ');
    if (zone) {
        int64_t pad = 1, r14 = column % 14;  // (column + 1 - 1) mod 14
        if (r14) pad += 14 - r14;
        if (width != INT64_MAX && column + pad > width + 1) {
            output += "\r\n";
            column = 1;
        } else {
            while (pad-- > 0) put(' ');
        }
    }
    if (line) {
        output += "\r\n";
        column = 1;
    }
    int64_t result = file_write(index, -1, output.data(), int64_t(output.size()));
    if (result) {
        raise_transfer_error(result);
        return;
    }
    file_record(index).column = column;
}

void print_to_file(int32_t n, const BasicString* text, int32_t space, int32_t zone, int32_t line) {
    print_bytes(n, text->chars, text->length, space, zone, line, true);
}

void input_string(int32_t n, BasicString* variable) {
    if (pending() || n < 0) return;
    int32_t index = input_file(n);
    if (index < 0) return;
    const uint64_t start = file_record(index).position;
    int32_t b;
    do b = read_byte(index);
    while (b == ' ' || b == '\t');
    if (b == END_OF_DATA) {
        string_assign(variable, string_new(0, 1));
        raise_error(62);
        return;
    }
    if (b == READ_FAILED) {
        file_record(index).position = start;
        return;
    }
    scratch.clear();
    if (b == '"') {
        while ((b = read_byte(index)) >= 0 && b != '"') scratch += char(b);
        if (b == '"') {
            do b = read_byte(index);
            while (b >= 0 && b != 13 && b != 10 && b != ',');
        }
    } else {
        while (b >= 0 && b != 13 && b != 10 && b != ',') {
            scratch += char(b);
            b = read_byte(index);
        }
        while (!scratch.empty() && (scratch.back() == ' ' || scratch.back() == '\t')) scratch.pop_back();
    }
    if (b == READ_FAILED) {
        file_record(index).position = start;
        return;
    }
    if (b == 13 || b == 10) finish_line_end(index, b);
    assign_bytes(variable, scratch);
}

void line_input(int32_t n, BasicString* variable) {
    if (pending()) return;
    if (n < 0) {
        raise_error(52);
        return;
    }
    int32_t index = input_file(n);
    if (index < 0) return;
    const uint64_t start = file_record(index).position;
    scratch.clear();
    int32_t end = END_OF_DATA;
    for (bool first = true;; first = false) {
        const uint8_t* p;
        int64_t count = file_peek(index, &p);
        FileRecord& r = file_record(index);
        if (count < 0) {
            raise_transfer_error(count);
            r.position = start;
            return;
        }
        if (count == 0 || p[0] == 26) {
            r.at_end = 1;
            if (first) {
                string_assign(variable, string_new(0, 1));
                raise_error(62);
                return;
            }
            break;
        }
        // strcspn scans fast; a zero byte in the text stops it early.
        int64_t i = 0;
        for (;;) {
            i += int64_t(std::strcspn(reinterpret_cast<const char*>(p + i), "\r\n\x1a"));
            if (i >= count || p[i] != 0) break;
            ++i;
        }
        if (i > count) i = count;
        if (first && i + 2 < count && p[i] != 26) {
            // The line, its end and the byte after it are all in the
            // read-ahead: the text is taken from there, and the line end
            // is finished as finish_line_end would.
            const int32_t b = p[i], c = p[i + 1];
            const bool pair = (b == 13 && c == 10) || (b == 10 && c == 13);
            string_assign(variable, string_literal(p, int32_t(i)));
            file_advance(r, uint64_t(i + 1 + pair));
            r.at_end = c == 26 || (pair && p[i + 2] == 26);
            return;
        }
        scratch.append(reinterpret_cast<const char*>(p), size_t(i));
        file_advance(r, uint64_t(i));
        r.at_end = 0;
        if (i < count) {
            if (p[i] == 26) {
                r.at_end = 1;
                break;
            }
            end = p[i];
            file_advance(r, 1);
            break;
        }
    }
    if (end >= 0) finish_line_end(index, end);
    assign_bytes(variable, scratch);
}

long double input_number(int32_t n, uint32_t type_word) {
    return input_converted<long double>(n, [type_word](const ScannedNumber& number, long double* value) {
        return number_for_type(number, type_word, value);
    });
}

int64_t input_integer64(int32_t n) { return input_converted<int64_t>(n, number_to_integer64); }

uint64_t input_unsigned64(int32_t n) { return input_converted<uint64_t>(n, number_to_unsigned64); }

int32_t end_of_file(int32_t n) {
    if (n < 0) return network_end_of_file(n);
    int32_t index = open_file_index(n);
    if (index < 0) return 0;
    FileRecord& r = file_record(index);
    // The size decides, unless the read-ahead holds the next byte and
    // nobody can have cut the file since it was read.
    if (r.mode == FILE_INPUT && !r.at_end && !file_ahead_is_current(index)) {
        int64_t size = file_size(index);
        if (size >= 0 && file_record(index).position >= uint64_t(size)) return -1;
    }
    return file_record(index).at_end ? -1 : 0;
}

int64_t length_of_file(int32_t n) {
    if (n < 0) return network_length(n);
    int32_t index = open_file_index(n);
    if (index < 0) return 0;
    int64_t size = file_size(index);
    if (size < 0) {
        raise_transfer_error(size);
        return 0;
    }
    return size;
}

int64_t file_location(int32_t n) {
    int32_t index = open_file_index(n);
    if (index < 0) return 0;
    const FileRecord& r = file_record(index);
    if (r.mode == FILE_RANDOM) return int64_t(r.position / r.record_length + 1);
    if (r.mode == FILE_BINARY) return int64_t(r.position);
    return r.position == 0 ? 1 : int64_t((r.position - 1) / 128 + 1);
}

int64_t file_attribute(int32_t n, int32_t which) {
    if (which != 1 && which != 2) {
        raise_error(5);
        return 0;
    }
    int32_t index = open_file_index(n);
    if (index < 0) return 0;
    const FileRecord& r = file_record(index);
    if (which == 2) return file_handle(index);
    switch (r.mode) {
    case FILE_INPUT: return 1;
    case FILE_OUTPUT: return r.appending ? 8 : 2;
    case FILE_RANDOM: return 4;
    default: return 32;
    }
}

int64_t seek_position(int32_t n) {
    int32_t index = open_file_index(n);
    if (index < 0) return 0;
    const FileRecord& r = file_record(index);
    if (r.mode == FILE_RANDOM) return int64_t(r.position / r.record_length + 1);
    return int64_t(r.position + 1);
}

void seek_to(int32_t n, int64_t p) {
    if (pending()) return;
    int32_t index = open_file_index(n);
    if (index < 0) return;
    const FileRecord& r = file_record(index);
    if (p < 1) {
        raise_error(63);
        return;
    }
    int64_t at = p - 1;
    if (r.mode == FILE_RANDOM && __builtin_mul_overflow(p - 1, int64_t(r.record_length), &at)) {
        raise_error(63);
        return;
    }
    int64_t result = file_seek(index, at);
    if (result == FILE_NEGATIVE) raise_error(5);
    else if (result == FILE_NO_ACCESS) raise_error(54);
    else if (result == FILE_NOT_OPEN) raise_error(258);
    else if (result) raise_error(75);
}

BasicString* input_file_chars(int32_t count, int32_t n) {
    if (pending()) return string_new(0, 1);
    if (count < 1 || count > 32767) {
        raise_error(5);
        return string_new(0, 1);
    }
    if (n < 0) {
        raise_error(52);
        return string_new(0, 1);
    }
    int32_t index = open_file_index(n);
    if (index < 0) return string_new(0, 1);
    const uint8_t mode = file_record(index).mode;
    if (mode == FILE_OUTPUT) {
        raise_error(54);
        return string_new(0, 1);
    }
    scratch.clear();
    if (mode == FILE_INPUT) {
        // Every byte counts, line ends and commas too; Ctrl+Z ends the file.
        if (input_file(n) < 0) return string_new(0, 1);
        while (int32_t(scratch.size()) < count) {
            int32_t b = read_byte(index);
            if (b == READ_FAILED) return string_new(0, 1);
            if (b == END_OF_DATA) {
                raise_error(62);
                return string_new(0, 1);
            }
            scratch += char(b);
        }
    } else {
        // RANDOM and BINARY: the bytes at the position.
        if (!file_record(index).can_read) {
            raise_error(75);
            return string_new(0, 1);
        }
        scratch.resize(size_t(count));
        const int64_t result = file_read(index, -1, scratch.data(), count);
        if (result && result != FILE_END) {
            raise_transfer_error(result);
            return string_new(0, 1);
        }
        if (file_bytes_read() < count) {
            raise_error(62);
            return string_new(0, 1);
        }
    }
    return string_from_bytes(scratch.data(), int32_t(scratch.size()));
}

// TAB and SPC in PRINT #: blanks by the file's own column. Under a
// width, TAB's column and SPC's count are taken modulo it.
void print_tab_to_file(int32_t n, int32_t column) {
    if (pending() || n < 0) return;
    int32_t index = open_file_index(n);
    if (index < 0) return;
    const FileRecord& r = file_record(index);
    int64_t target = column < 1 ? 1 : column;
    if (r.width != 255 && target > r.width) target = (target - 1) % r.width + 1;
    int64_t at = r.column;
    std::string out;
    if (at > target) {
        out = "\r\n";
        at = 1;
    }
    out.append(size_t(target - at), ' ');
    print_bytes(n, reinterpret_cast<const uint8_t*>(out.data()), int64_t(out.size()), 0, 0, 0, false);
}

void print_spaces_to_file(int32_t n, int32_t count) {
    if (pending() || n < 0) return;
    int32_t index = open_file_index(n);
    if (index < 0) return;
    const int32_t width = file_record(index).width;
    if (width != 255 && count > 0) count %= width;
    std::string out(size_t(count > 0 ? count : 0), ' ');
    print_bytes(n, reinterpret_cast<const uint8_t*>(out.data()), int64_t(out.size()), 0, 0, 0, false);
}

void set_file_width(int32_t n, int32_t width) {
    if (pending() || n < 0) return;
    int32_t index = open_file_index(n);
    if (index < 0) return;
    if (width < 1 || width > 255) {
        raise_error(5);
        return;
    }
    file_record(index).width = width;
}
