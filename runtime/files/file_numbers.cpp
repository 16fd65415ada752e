// OPEN, CLOSE, FREEFILE, LOCK and UNLOCK over the file layer.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/core/errors.h"
#include "runtime/core/startup_hooks.h"
#include "runtime/core/state.h"
#include "runtime/files/dos_names.h"
#include "runtime/files/file_layer.h"
#include "runtime/files/files.h"
#include "runtime/network/network_files.h"
#include "runtime/values/basic_string.h"

namespace {

// Each entry point below returns at once while an error is pending, so the first error raised is
// the one left standing.
bool pending() { return pending_error.load(std::memory_order_relaxed) != 0; }

// Maps the negative codes of file_open to BASIC errors; any code not listed is reported as 53, the
// same as a missing file.
void raise_open_error(int64_t result) {
    switch (result) {
    case FILE_NOT_FOUND: raise_error(53); break;
    case FILE_PATH_NOT_FOUND: raise_error(76); break;
    case FILE_PERMISSION: raise_error(70); break;
    case FILE_DEVICE_UNAVAILABLE: raise_error(68); break;
    case FILE_BAD_NAME: raise_error(64); break;
    case FILE_TOO_MANY_FILES: raise_error(67); break;
    default: raise_error(53); break;
    }
}

// Record numbers become a byte range: RANDOM records are record_length bytes and BINARY records
// single bytes, while other modes pass -1 for both ends whatever was given. With record_length
// 128, LOCK #1, 2 TO 3 covers bytes 128 to 383, and LOCK #1, 2 alone covers 128 to 255.
void lock_or_unlock(int32_t n, int64_t start, int64_t end, uint32_t flags, bool lock) {
    if (pending()) return;
    int32_t index = open_file_index(n);
    if (index < 0) return;
    FileRecord& r = file_record(index);
    int64_t first = -1, last = -1;
    if (r.mode == FILE_RANDOM || r.mode == FILE_BINARY) {
        int64_t size = r.mode == FILE_RANDOM ? int64_t(r.record_length) : 1;
        bool has_start = flags & 1, has_end = flags & 2;
        // A start or end below 1 is error 5 before anything is locked; an end with no start leaves
        // first at -1.
        if ((has_start && start < 1) || (has_end && end < 1)) {
            raise_error(5);
            return;
        }
        // Ranges past the largest offset are cut there.
        auto byte = [size](int64_t record) {
            int64_t at;
            return __builtin_mul_overflow(record, size, &at) ? INT64_MAX : at;
        };
        if (has_start) first = byte(start - 1);
        if (has_end) last = byte(end) - 1;
        else if (has_start) last = byte(start) - 1;
    }
    // Layer results map to 70 for another opener's lock, 5 for a bad range, 258 for a closed file
    // and 75 for any other failure.
    int64_t result = lock ? file_lock(index, first, last) : file_unlock(index, first, last);
    if (result == FILE_PERMISSION) raise_error(70);
    else if (result == FILE_NEGATIVE) raise_error(5);
    else if (result == FILE_NOT_OPEN) raise_error(258);
    else if (result) raise_error(75);
}

}  // namespace

void open_file(BasicString* name, int32_t mode, int32_t access, int32_t lock, int32_t n, int64_t l,
               int32_t length_given) {
    if (pending()) return;
    if (mode == 0) mode = FILE_RANDOM;
    // LEN must be positive or -1, and -1 takes the default of 128 set below: LEN = 0 is error 5,
    // while LEN = -1 opens with 128-byte records.
    if (length_given && (l == 0 || l < -1)) {
        raise_error(5);
        return;
    }
    if (n < 1) {
        raise_error(52);
        return;
    }
    if (file_number_record(n) >= 0) {
        raise_error(55);
        return;
    }
    // The printer takes output only, added to what it has printed.
    if (is_printer_device(std::string(reinterpret_cast<const char*>(name->chars), size_t(name->length)))) {
        // Only OUTPUT (4) and APPEND (5) are accepted, and both become APPEND.
        if (mode != 4 && mode != 5) {
            raise_error(54);
            return;
        }
        mode = 5;
    }
    uint32_t access_bits = 3, deny = 0;
    int32_t kind = 3;
    switch (mode) {
    case 3: access_bits = 1; kind = 0; break;
    case 4: access_bits = 2; kind = 2; break;
    case 5: access_bits = 2 | FILE_ACCESS_APPEND; kind = 1; break;
    default: break;
    }
    // An ACCESS value of 1, 2 or 3 replaces the mode's bits with 3, 1 or 2 (2 matches INPUT's
    // bits, 3 OUTPUT's) but keeps the append bit; RANDOM and BINARY then open with kind 1 instead
    // of 3.
    if (access >= 1 && access <= 3) {
        access_bits = (access == 1 ? 3 : access == 2 ? 1 : 2) | (access_bits & FILE_ACCESS_APPEND);
        if (kind == 3) kind = 1;
    }
    // Lock values 2, 3 and 4 deny 3, 1 and 2 to other openers; 0 and 1 deny nothing.
    switch (lock) {
    case 2: deny = 3; break;
    case 3: deny = 1; break;
    case 4: deny = 2; break;
    default: break;
    }
    int64_t index = file_open(name, access_bits, deny, kind);
    if (index < 0) {
        raise_open_error(index);
        return;
    }
    int32_t record = int32_t(index);
    bind_file_number(n, record);
    FileRecord& r = file_record(record);
    r.file_number = n;
    // APPEND is stored as OUTPUT mode; column 1 and width 255 start the file with no line
    // breaking.
    r.mode = uint8_t(mode == 5 ? FILE_OUTPUT : mode);
    r.column = 1;
    r.width = 255;
    if (mode == FILE_RANDOM) {
        r.record_length = length_given && l != -1 ? uint64_t(l) : 128;
        // The field buffer starts zero-filled; if it cannot be allocated, the file is closed again
        // and error 257 raised.
        r.field_buffer = static_cast<uint8_t*>(std::calloc(r.record_length, 1));
        if (!r.field_buffer) {
            file_close(record);
            raise_error(257);
            return;
        }
    }
    // APPEND starts at the present end; an empty file stays at 0.
    if (mode == 5) {
        int64_t size = file_size(record);
        if (size > 0) file_seek(record, size);
    }
    // A first byte another opener has locked is left for the first read.
    if (mode == FILE_INPUT && file_size(record) > 0 && !file_range_locked(record, 0, 1)) {
        uint8_t first = 0;
        int64_t result = file_read(record, 0, &first, 1);
        // A refused read closes the file again: 70 for a permission failure, 75 for any other.
        if (result) {
            file_close(record);
            raise_error(result == FILE_PERMISSION ? 70 : 75);
            return;
        }
        FileRecord& input = file_record(record);
        // A first byte of Ctrl+Z (26) marks the file at its end from the start; the position then
        // goes back to 0 for the first real read.
        if (first == 26) input.at_end = 1;
        file_seek(record, 0);
    }
}

void open_file_old(BasicString* mode_text, int32_t n, BasicString* name, int64_t l,
                   int32_t length_given) {
    if (pending()) return;
    int32_t mode = 0;
    if (mode_text->length > 0) {
        // Clearing bit 5 makes the letter case-insensitive, so "r" and "R" both give 1; the
        // numbers match open_file's modes, 3 INPUT, 4 OUTPUT and 5 APPEND.
        switch (mode_text->chars[0] & ~32) {
        case 'R': mode = 1; break;
        case 'B': mode = 2; break;
        case 'I': mode = 3; break;
        case 'O': mode = 4; break;
        case 'A': mode = 5; break;
        default: break;
        }
    }
    // An empty or unknown mode text is error 54; this form never passes ACCESS or a lock.
    if (!mode) {
        raise_error(54);
        return;
    }
    open_file(name, mode, 0, 0, n, l, length_given);
}

void close_file(int32_t n, int32_t given) {
    if (pending()) return;
    // CLOSE with no number closes everything, network files included; a negative number is a
    // network file.
    if (!given) {
        close_all_files();
        return;
    }
    if (n < 0) {
        network_close(n);
        return;
    }
    int32_t index = file_number_record(n);
    // A number with no file bound is ignored; a failed close raises 75.
    if (index >= 0 && file_close(index) != 0) raise_error(75);
}

void close_all_files() {
    network_close_all();
    // Numbers are gathered first and closed in ascending order; records with no file number above
    // 0 stay open, and close failures raise nothing.
    std::vector<int32_t> numbers;
    for (int32_t i = 0, count = file_record_count(); i < count; ++i)
        if (file_record(i).is_open && file_record(i).file_number > 0)
            numbers.push_back(file_record(i).file_number);
    std::sort(numbers.begin(), numbers.end());
    for (int32_t n : numbers) file_close(file_number_record(n));
}

int32_t free_file_number() {
    int32_t n = 1;
    while (file_number_record(n) >= 0) ++n;
    return n;
}

void lock_file_range(int32_t n, int64_t start, int64_t end, uint32_t flags) {
    lock_or_unlock(n, start, end, flags, true);
}

void unlock_file_range(int32_t n, int64_t start, int64_t end, uint32_t flags) {
    lock_or_unlock(n, start, end, flags, false);
}
