// FIELD and its bound strings, GET and PUT of records, variables, strings
// and raw bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/core/errors.h"
#include "runtime/core/program.h"
#include "runtime/core/state.h"
#include "runtime/files/file_layer.h"
#include "runtime/files/files.h"
#include "runtime/network/network_files.h"
#include "runtime/values/basic_string.h"
#include "runtime/values/string_functions.h"

namespace {

// Most entry points return at once while this holds, so one failing statement raises only one
// error.
bool pending() { return pending_error.load(std::memory_order_relaxed) != 0; }

// The FIELD statement in progress.
int32_t field_number = 0;
// Bytes already handed out by the current FIELD statement, and the record length they must fit in.
int64_t field_offset = 0;
int64_t field_length = 0;
// Set true at the start of each step and false only when the step succeeds, so after one part
// fails, the rest of the statement does nothing.
bool field_failed = true;

FieldBinding* binding_of(const BasicString* s) { return static_cast<FieldBinding*>(s->field_binding); }

// The record index a binding still refers to, or -1.
int32_t bound_record(const FieldBinding* b) {
    // A binding is stale once its file number is closed, reopened as another file (its file_id
    // differs) or no longer random.
    int32_t index = file_number_record(b->file_number);
    if (index < 0) return -1;
    const FileRecord& r = file_record(index);
    return r.mode == FILE_RANDOM && r.file_id == b->file_id ? index : -1;
}

void detach_hook(BasicString* s) { unbind_field(s); }
void store_hook(BasicString* s) { store_field(s); }

// The file of a FIELD part: its record index, or -1 with the error raised.
int32_t field_file(int32_t n) {
    // Negative numbers cannot carry a FIELD.
    if (n < 0) {
        raise_error(54);
        return -1;
    }
    int32_t index = open_file_index(n);
    if (index < 0) return -1;
    if (file_record(index).mode != FILE_RANDOM) {
        raise_error(54);
        return -1;
    }
    return index;
}

// Checks of every GET and PUT of variables and strings: the record index or -1.
int32_t transfer_file(int32_t n, bool writing) {
    // Sequential modes give error 54; a read on a file that cannot be read, or a write on one that
    // cannot be written, gives 75.
    int32_t index = open_file_index(n);
    if (index < 0) return -1;
    const FileRecord& r = file_record(index);
    if (r.mode != FILE_RANDOM && r.mode != FILE_BINARY) {
        raise_error(54);
        return -1;
    }
    if (writing ? !r.can_write : !r.can_read) {
        raise_error(75);
        return -1;
    }
    return index;
}

// Where a positioned transfer starts, or -1 with error 63 raised.
int64_t transfer_start(const FileRecord& r, int64_t p, int32_t given) {
    // Returns -1 when no position was given (the file's current position is used) and -2 after an
    // error. With record length 128, p=3 gives byte 256; in binary mode p=3 gives byte 2.
    if (!given) return -1;
    if (p < 1) {
        raise_error(63);
        return -2;
    }
    int64_t start = p - 1;
    // Overflow of the byte offset becomes error 63 instead of wrapping.
    if (r.mode == FILE_RANDOM && __builtin_mul_overflow(p - 1, int64_t(r.record_length), &start)) {
        raise_error(63);
        return -2;
    }
    return start;
}

// The variable forms; a read that meets the end is not an error.
void transfer_variable(int32_t n, int64_t p, int32_t given, void* data, int64_t size, bool writing) {
    int32_t index = transfer_file(n, writing);
    if (index < 0) return;
    FileRecord& r = file_record(index);
    // In random mode a variable larger than one record is error 59.
    if (r.mode == FILE_RANDOM && uint64_t(size) > r.record_length) {
        raise_error(59);
        return;
    }
    int64_t start = transfer_start(r, p, given);
    if (start == -2) return;
    int64_t result = writing ? file_write(index, start, data, size) : file_read(index, start, data, size);
    bool ended = result == FILE_END;
    // A read that meets the end leaves the variable as file_read left it and raises nothing.
    if (result && !ended) {
        raise_transfer_error(result);
        return;
    }
    FileRecord& after = file_record(index);
    // A variable shorter than the record still uses the whole record. With length 128 at p=3, 4
    // bytes end at byte 384. Without a position, the file moves from position+4 on by 124 more, to
    // the next record.
    if (after.mode == FILE_RANDOM && uint64_t(size) < after.record_length && !ended) {
        int64_t end = start >= 0 ? start + int64_t(after.record_length)
                                 : int64_t(after.position) + int64_t(after.record_length) - size;
        if (file_seek(index, end)) raise_error(54);
    }
}

}  // namespace

int64_t field_start(int32_t n) {
    // Returns the record length (0 on failure). The hooks let the string layer call back here when
    // a bound string is detached or given a value.
    field_failed = true;
    if (pending()) return 0;
    int32_t index = field_file(n);
    if (index < 0) return 0;
    field_number = n;
    field_offset = 0;
    field_length = int64_t(file_record(index).record_length);
    field_failed = false;
    string_field_detach_hook = detach_hook;
    string_field_store_hook = store_hook;
    return field_length;
}

// Returns the offset after this part. For example, with record length 20, parts of 8 and then 15
// fail on the second, since 8+15 > 20 gives error 50.
int64_t field_item(BasicString* s, int64_t width) {
    if (field_failed || pending()) return field_offset;
    field_failed = true;
    if (width < 0 || width > INT32_MAX) {
        raise_error(5);
        return field_offset;
    }
    if (field_offset + width > field_length) {
        raise_error(50);
        return field_offset;
    }
    int32_t index = field_file(field_number);
    if (index < 0) return field_offset;
    // A string already bound, here or to another file, loses that binding first.
    if (s->field_binding) unbind_field(s);
    auto* b = static_cast<FieldBinding*>(std::malloc(sizeof(FieldBinding)));
    if (!b) {
        raise_error(257);
        return field_offset;
    }
    *b = FieldBinding{field_number, file_record(index).file_id, width, field_offset};
    s->field_binding = b;
    file_record(index).bound_strings.push_back(s);
    // Fills the newly bound string from the field buffer at once.
    refresh_fields(field_number);
    field_offset += width;
    field_failed = false;
    return field_offset;
}

void refresh_fields(int32_t n) {
    // These exits fire when the list no longer matches an open random file.
    if (n < 0) exit_keeping_files(7701);
    int32_t index = file_number_record(n);
    if (index < 0) exit_keeping_files(7702);
    if (file_record(index).mode != FILE_RANDOM) exit_keeping_files(7703);
    // Copied: giving a string a new value may not touch the list, but the
    // record reference must be taken again after each assignment.
    size_t count = file_record(index).bound_strings.size();
    for (size_t i = 0; i < count; ++i) {
        BasicString* s = file_record(index).bound_strings[i];
        if (!s) exit_keeping_files(7704);
        const FieldBinding* b = binding_of(s);
        int32_t width = int32_t(b->width);
        // A string of the wrong length first gets a new one of the binding's width; the copy is
        // made only if its length is the width then.
        if (s->length != width) string_assign(s, string_new(width, 1));
        if (s->length == width && width)
            std::memcpy(s->chars, file_record(index).field_buffer + b->offset, size_t(width));
    }
}

BasicString* store_field(BasicString* s) {
    // A string with no binding is returned untouched; a stale binding is freed and nothing is
    // stored.
    FieldBinding* b = binding_of(s);
    if (!b) return s;
    int32_t index = bound_record(b);
    if (index < 0) {
        std::free(b);
        s->field_binding = nullptr;
        return s;
    }
    uint8_t* field = file_record(index).field_buffer + b->offset;
    // Cut or padded to the width: width 10 and "ABC" give ABC followed by 7 spaces.
    int64_t n = s->length < b->width ? s->length : b->width;
    if (n) std::memcpy(field, s->chars, size_t(n));
    if (n < b->width) std::memset(field + n, ' ', size_t(b->width - n));
    // Every bound string of the file is refilled, so the new bytes show in each of them.
    refresh_fields(b->file_number);
    return s;
}

BasicString* unbind_field(BasicString* s) {
    FieldBinding* b = binding_of(s);
    if (!b) return s;
    int32_t index = bound_record(b);
    if (index >= 0) {
        std::vector<BasicString*>& list = file_record(index).bound_strings;
        // Only the first entry for the string is removed. The binding is freed even when it is
        // stale.
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == s) {
                list.erase(list.begin() + std::ptrdiff_t(i));
                break;
            }
    }
    std::free(b);
    s->field_binding = nullptr;
    return s;
}

namespace {

void transfer_record(int32_t n, int64_t r, int32_t given, bool writing) {
    if (pending()) return;
    // A negative number has no record, so it gives 54; a non-negative one that is not open gives
    // 52.
    int32_t index = n < 0 ? -1 : file_number_record(n);
    if (n >= 0 && index < 0) {
        raise_error(52);
        return;
    }
    if (index < 0 || file_record(index).mode != FILE_RANDOM) {
        raise_error(54);
        return;
    }
    FileRecord& f = file_record(index);
    if (writing ? !f.can_write : !f.can_read) {
        raise_error(75);
        return;
    }
    int64_t start = transfer_start(f, r, given);
    if (start == -2) return;
    int64_t length = int64_t(f.record_length);
    int64_t result = writing ? file_write(index, start, f.field_buffer, length)
                             : file_read(index, start, f.field_buffer, length);
    // A read past the end is not an error: the buffer keeps what file_read left in it.
    if (result == FILE_END && !writing) result = 0;
    if (result) {
        raise_transfer_error(result);
        return;
    }
    // After a read, the bound strings show the new record.
    if (!writing) refresh_fields(n);
}

}  // namespace

void get_record(int32_t n, int64_t r, int32_t given) { transfer_record(n, r, given, false); }
void put_record(int32_t n, int64_t r, int32_t given) { transfer_record(n, r, given, true); }

void get_variable(int32_t n, int64_t p, int32_t given, void* data, int64_t size) {
    if (pending()) return;
    // Negative numbers go to the network layer, which takes no position.
    if (n < 0) {
        network_get_variable(n, data, size);
        return;
    }
    transfer_variable(n, p, given, data, size, false);
}

void put_variable(int32_t n, int64_t p, int32_t given, const void* data, int64_t size) {
    if (pending()) return;
    if (n < 0) {
        network_put_bytes(n, data, size);
        return;
    }
    transfer_variable(n, p, given, const_cast<void*>(data), size, true);
}

void put_string(int32_t n, int64_t p, int32_t given, const BasicString* s) {
    if (pending()) return;
    if (n < 0) {
        network_put_bytes(n, s->chars, s->length);
        return;
    }
    int32_t index = transfer_file(n, true);
    if (index < 0) return;
    // Binary mode writes the bare bytes, with no length.
    if (file_record(index).mode == FILE_BINARY) {
        transfer_variable(n, p, given, s->chars, s->length, true);
        return;
    }
    uint64_t length = uint64_t(s->length);
    std::vector<uint8_t> block;
    // Random mode puts a length before the text. Length 5 gives 05 00. Length 40000 (0x9C40) gives
    // 40, then 0x1C|0x80 = 9C, then six bytes of 40000>>15 = 1, which makes 8 bytes of prefix.
    if (length <= 32767) {
        block = {uint8_t(length), uint8_t(length >> 8)};
    } else {
        uint64_t high = length >> 15;
        block = {uint8_t(length), uint8_t(((length >> 8) & 0x7F) | 0x80)};
        for (int i = 0; i < 6; ++i) block.push_back(uint8_t(high >> (8 * i)));
    }
    block.insert(block.end(), s->chars, s->chars + length);
    transfer_variable(n, p, given, block.data(), int64_t(block.size()), true);
}

void get_string(int32_t n, int64_t p, int32_t given, BasicString* s) {
    if (pending()) return;
    if (n < 0) {
        network_get_string(n, s);
        return;
    }
    int32_t index = transfer_file(n, false);
    if (index < 0) return;
    // Binary mode reads as many bytes as the string already holds.
    if (file_record(index).mode == FILE_BINARY) {
        transfer_variable(n, p, given, s->chars, s->length, false);
        return;
    }
    FileRecord& r = file_record(index);
    int64_t length = int64_t(r.record_length);
    // A record of one byte cannot hold the two-byte length.
    if (length <= 1) {
        raise_error(59);
        return;
    }
    int64_t start = transfer_start(r, p, given);
    if (start == -2) return;
    int64_t record_start = start >= 0 ? start : int64_t(r.position);
    std::vector<uint8_t> record(static_cast<size_t>(length));
    int64_t result = file_read(index, start, record.data(), length);
    int64_t got = file_bytes_read();
    if (result && result != FILE_END) {
        raise_transfer_error(result);
        return;
    }
    // Nothing read at all gives an empty string and no error.
    if (got == 0) {
        string_assign(s, string_new(0, 1));
        return;
    }
    // After a short read, the position goes to the end of the record, so the next transfer starts
    // at the next one.
    if (got < length && file_seek(index, record_start + length)) {
        raise_error(54);
        return;
    }
    // Decodes the prefix written by put_string. With bit 15 set, the six bytes after it give the
    // high part: 9C40 becomes 0x1C40 + (1<<15) = 40000.
    uint64_t prefix = 2, text = uint64_t(record[0]) | uint64_t(record[1]) << 8;
    if (text & 0x8000) {
        if (length <= 7) {
            file_seek(index, record_start);
            raise_error(59);
            return;
        }
        prefix = 8;
        uint64_t high = 0;
        for (int i = 0; i < 6; ++i) high |= uint64_t(record[size_t(2 + i)]) << (8 * i);
        text = (text & 0x7FFF) | high << 15;
    }
    // A length that does not fit the record is error 59, and the position goes back to where the
    // record starts.
    if (text > uint64_t(length) - prefix) {
        file_seek(index, record_start);
        raise_error(59);
        return;
    }
    string_assign(s, string_from_bytes(record.data() + prefix, int32_t(text)));
}

void get_bytes(int32_t n, int64_t offset, void* data, int64_t count) {
    if (pending()) return;
    int32_t index = open_file_index(n);
    if (index < 0) return;
    if (!file_record(index).can_read) {
        raise_error(75);
        return;
    }
    // The offset goes to file_read as given; reaching the end is not an error.
    int64_t result = file_read(index, offset, data, count);
    if (result && result != FILE_END) raise_transfer_error(result);
}

void put_bytes(int32_t n, int64_t offset, const void* data, int64_t count) {
    if (pending()) return;
    int32_t index = open_file_index(n);
    if (index < 0) return;
    if (!file_record(index).can_write) {
        raise_error(75);
        return;
    }
    int64_t result = file_write(index, offset, data, count);
    if (result) raise_transfer_error(result);
}
