// The record table and the file operations over the platform's files.
//
// Every write goes to the system at once, in one call: a program's output
// is in the file when the statement that wrote it ends, another program
// sees it then, and a refused write fails the statement that made it.
//
// Reads fill a read-ahead buffer when they go on from where the last one
// ended. Records on the same file keep each other honest: a write drops
// the others' read-ahead and patches its own. Other processes change the
// file behind the read-ahead, so it is only trusted between jumps: a read
// at a given position, and the first read after a seek that moved the
// position, take exactly their bytes from the system; a seek that moves,
// LOCK and UNLOCK drop the read-ahead; and asking for the size cuts the
// read-ahead at the size found. A file opened to read alone is watched
// for writers from each refill on: while nobody has opened it for
// writing, its read-ahead is the file, and EOF and the sequential reads
// need not ask for the size; once someone has, they ask every time
// (file_ahead_is_current, file_recheck).
//
// A range another opener has locked is neither read nor written: each
// transfer asks the system first, unless the host vouches that nobody
// else can hold a lock on the file (a file open for writing that nobody
// else has open; a file open to read alone that nobody has opened for
// writing since its read-ahead was read).
#include "runtime/files/file_layer.h"
#include "runtime/files/files.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/files.h"
#include "runtime/core/errors.h"
#include "runtime/files/dos_names.h"
#include "runtime/system/printer.h"
#include "runtime/values/basic_string.h"

namespace {

constexpr uint64_t BUFFER_SIZE = 65536;
constexpr int32_t NUMBER_TABLE_LIMIT = 65536;  // numbers above go in a map

// Never destroyed: the program thread may use them while the process ends.
std::vector<FileRecord>& records = *new std::vector<FileRecord>;
std::vector<int64_t>& handles = *new std::vector<int64_t>;
std::vector<int32_t>& released = *new std::vector<int32_t>;
uint64_t next_file_id = 0;
std::vector<int32_t>& number_table = *new std::vector<int32_t>;
std::map<int32_t, int32_t>& high_numbers = *new std::map<int32_t, int32_t>;
int64_t bytes_read_last = 0;

bool valid(int32_t index) {
    return index >= 0 && index < int32_t(records.size()) && records[size_t(index)].is_open;
}

int64_t map_system_error(int32_t error) {
    switch (error) {
    case PLATFORM_ERROR_ACCESS_DENIED:
    case PLATFORM_ERROR_LOCK_VIOLATION:
        return FILE_PERMISSION;
    default:
        return FILE_DEVICE_ERROR;
    }
}

int64_t map_open_error(int32_t error) {
    switch (error) {
    case PLATFORM_ERROR_PATH_NOT_FOUND:
        return FILE_PATH_NOT_FOUND;
    case PLATFORM_ERROR_TOO_MANY_OPEN:
        return FILE_TOO_MANY_FILES;
    case PLATFORM_ERROR_WRITE_FAULT:
    case PLATFORM_ERROR_READ_FAULT:
        return FILE_DEVICE_ERROR;
    case PLATFORM_ERROR_ACCESS_DENIED:
    case PLATFORM_ERROR_WRITE_PROTECT:
    case PLATFORM_ERROR_SHARING_VIOLATION:
    case PLATFORM_ERROR_LOCK_VIOLATION:
        return FILE_PERMISSION;
    case PLATFORM_ERROR_INVALID_DRIVE:
    case PLATFORM_ERROR_NOT_READY:
        return FILE_DEVICE_UNAVAILABLE;
    case PLATFORM_ERROR_INVALID_NAME:
        return FILE_BAD_NAME;
    default:
        return FILE_NOT_FOUND;
    }
}

int32_t allocate_record() {
    int32_t index;
    if (!released.empty()) {
        index = released.back();
        released.pop_back();
    } else {
        index = int32_t(records.size());
        records.emplace_back();
        handles.push_back(-1);
    }
    FileRecord& r = records[size_t(index)];
    r = FileRecord{};
    r.file_id = next_file_id++;
    handles[size_t(index)] = -1;
    return index;
}

void release_record(int32_t index) {
    FileRecord& r = records[size_t(index)];
    if (r.file_number > 0) bind_file_number(r.file_number, -1);
    std::free(r.field_buffer);
    std::free(r.buffer);
    r.field_buffer = nullptr;
    r.buffer = nullptr;
    r.bound_strings.clear();
    r.bound_strings.shrink_to_fit();
    r.is_open = 0;
    r.file_number = 0;
    released.push_back(index);
}

// Serial-port names: COM, a port number, a colon and options:
// [speed] [,[parity] [,[data] [,[stop]]]] then keywords. Opening a port is
// not supported: a well-formed name is a device that is not available, a
// malformed one a bad name.
bool serial_option_ok(const std::string& item, size_t index) {
    if (item.empty()) return true;
    auto digits = [](const std::string& t, size_t from) {
        for (size_t i = from; i < t.size(); ++i)
            if (t[i] < '0' || t[i] > '9') return false;
        return true;
    };
    if (index == 0 && digits(item, 0)) return true;
    if (index == 1 && item.size() == 1 && std::strchr("NEOSM", item[0])) return true;
    if (index == 2 && item.size() == 1 && item[0] >= '5' && item[0] <= '8') return true;
    if (index == 3 && (item == "1" || item == "1.5" || item == "2")) return true;
    static const char* const words[] = {"RS", "CS", "DS", "CD", "LF", "OP", "ASC", "BIN", "PE", "RB", "TB"};
    for (const char* w : words) {
        size_t n = std::strlen(w);
        if (item.compare(0, n, w) == 0 && digits(item, n)) return true;
    }
    return false;
}

// 0: not a serial-port name; a result code otherwise.
int64_t serial_port_check(const BasicString* name) {
    if (name->length < 4) return 0;
    const uint8_t* c = name->chars;
    if ((c[0] | 32) != 'c' || (c[1] | 32) != 'o' || (c[2] | 32) != 'm') return 0;
    int32_t i = 3, port = 0;
    while (i < name->length && c[i] >= '0' && c[i] <= '9') {
        if (port < 1000) port = port * 10 + (c[i] - '0');
        ++i;
    }
    if (i == 3 || i == name->length || c[i] != ':') return 0;
    if (port < 1 || port > 255) return FILE_BAD_NAME;
    std::string item;
    size_t index = 0;
    for (int32_t k = i + 1; k <= name->length; ++k) {
        uint8_t b = k < name->length ? c[k] : ',';
        if (b == ',') {
            if (!serial_option_ok(item, index++)) return FILE_BAD_NAME;
            item.clear();
        } else if (b != ' ') {
            item += char(b >= 'a' && b <= 'z' ? b - 32 : b);
        }
    }
    return FILE_DEVICE_UNAVAILABLE;
}

void drop_others(int32_t index) {
    FileRecord& r = records[size_t(index)];
    if (!r.shares_file) return;
    for (size_t i = 0; i < records.size(); ++i)
        if (int32_t(i) != index && records[i].is_open && records[i].identity == r.identity)
            records[i].buffer_length = 0;
}

// Whether another opener holds a lock on a byte of the count bytes at
// first; *lowest is then the first such byte. A record open for writing
// watches for other openers again now and then, as they may have gone.
bool locked_elsewhere(int32_t index, uint64_t first, uint64_t count, uint64_t* lowest) {
    FileRecord& r = records[size_t(index)];
    int64_t handle = handles[size_t(index)];
    if (!count || platform_file_unchanged(handle)) return false;
    if (r.can_write && (++r.unwatched_checks & 63) == 0 && platform_file_watch(handle)) return false;
    return platform_file_range_locked(handle, first, first + count - 1, lowest);
}

bool locked_elsewhere(int32_t index, uint64_t first, uint64_t count) {
    uint64_t lowest;
    return locked_elsewhere(index, first, count, &lowest);
}

int64_t read_system(int32_t index, uint64_t at, void* into, uint64_t count, uint64_t* got) {
    int32_t error = 0;
    int64_t n = platform_file_read(handles[size_t(index)], at, into, count, &error);
    if (n < 0) {
        *got = 0;
        return map_system_error(error);
    }
    *got = uint64_t(n);
    return 0;
}

bool ensure_buffer(FileRecord& r) {
    // One byte more for the zero that ends the bytes read (file_peek).
    if (!r.buffer) r.buffer = static_cast<uint8_t*>(std::malloc(BUFFER_SIZE + 1));
    if (!r.buffer) raise_error(257);
    return r.buffer != nullptr;
}

// Fills the buffer from the record's position; want is what the caller
// needs now. The read-ahead stops short of a range another opener has
// locked; at such a range the result is FILE_PERMISSION.
int64_t refill(int32_t index, uint64_t want) {
    FileRecord& r = records[size_t(index)];
    if (!ensure_buffer(r)) return FILE_DEVICE_ERROR;
    bool onward = !r.read_exact && (r.buffer_start + r.buffer_length == r.position || r.position == 0);
    r.read_exact = 0;
    // After a jump, only what is wanted: random records cost one read each.
    uint64_t size = onward ? BUFFER_SIZE : want;
    if (size > BUFFER_SIZE) size = BUFFER_SIZE;
    r.buffer_length = 0;
    r.buffer_start = r.position;
    r.buffer[0] = 0;
    // The watch starts before the read, so that a writer coming between
    // them counts as a change.
    if (!r.can_write) r.watched = platform_file_watch(handles[size_t(index)]);
    uint64_t lowest = 0;
    if (!r.watched && locked_elsewhere(index, r.position, size, &lowest)) {
        if (lowest == r.position) return FILE_PERMISSION;
        size = lowest - r.position;
    }
    uint64_t got = 0;
    int64_t result = read_system(index, r.position, r.buffer, size, &got);
    r.buffer_length = got;
    r.buffer[got] = 0;
    return result;
}

// The read-ahead takes the bytes just written where they overlap it.
void patch_read_ahead(FileRecord& r, uint64_t at, const uint8_t* data, uint64_t count) {
    uint64_t from = at > r.buffer_start ? at : r.buffer_start;
    uint64_t to = at + count < r.buffer_start + r.buffer_length ? at + count : r.buffer_start + r.buffer_length;
    if (from < to) std::memcpy(r.buffer + (from - r.buffer_start), data + (from - at), to - from);
}

}  // namespace

FileRecord& file_record(int32_t index) { return records[size_t(index)]; }
int32_t file_record_count() { return int32_t(records.size()); }

bool host_file_name(const BasicString* name, std::string* out) {
    std::string dos(reinterpret_cast<const char*>(name->chars), size_t(name->length));
    if (is_printer_device(dos)) {
        *out = printer_file();
        return !out->empty();
    }
    return dos_host_name(dos, out);
}

int64_t file_open(const BasicString* name, uint32_t access, uint32_t deny, int32_t kind) {
    int32_t index = allocate_record();
    FileRecord& r = records[size_t(index)];
    r.can_read = access & 1;
    r.can_write = (access >> 1) & 1;
    r.deny_read = deny & 1;
    r.deny_write = (deny >> 1) & 1;
    r.position = 0;
    if (int64_t port = serial_port_check(name)) {
        release_record(index);
        return port;
    }
    std::string host;
    if (!host_file_name(name, &host)) {
        release_record(index);
        return FILE_BAD_NAME;
    }
    uint32_t granted = (access & 3) | (access & FILE_ACCESS_APPEND ? PLATFORM_ACCESS_APPEND : 0);
    int32_t error = 0;
    int64_t handle = platform_file_open(host.c_str(), &granted, deny & 3, kind, &error);
    FileRecord& opened = records[size_t(index)];
    if (handle < 0) {
        release_record(index);
        return map_open_error(error);
    }
    handles[size_t(index)] = handle;
    opened.can_read = granted & 1;
    opened.can_write = (granted >> 1) & 1;
    opened.appending = (granted & PLATFORM_ACCESS_APPEND) != 0;
    opened.identity = platform_file_identity(handle);
    for (size_t i = 0; i < records.size(); ++i)
        if (int32_t(i) != index && records[i].is_open && records[i].identity == opened.identity)
            records[i].shares_file = opened.shares_file = 1;
    opened.is_open = 1;
    // A writer that nobody else has open need not ask about locks.
    if (opened.can_write) platform_file_watch(handle);
    return index;
}

int64_t file_close(int32_t index) {
    if (!valid(index)) return FILE_NOT_OPEN;
    platform_file_close(handles[size_t(index)]);
    handles[size_t(index)] = -1;
    release_record(index);
    return 0;
}

int64_t file_read(int32_t index, int64_t position, void* buffer, int64_t count) {
    bytes_read_last = 0;
    if (!valid(index)) return FILE_NOT_OPEN;
    FileRecord& r = records[size_t(index)];
    if (!r.can_read) return FILE_NO_ACCESS;
    if (count < 0) return FILE_NEGATIVE;
    // A refused read moves nothing, the position included.
    if (position >= 0 && locked_elsewhere(index, uint64_t(position), uint64_t(count))) return FILE_PERMISSION;
    if (position != -1) {
        int64_t moved = file_seek(index, position);
        if (moved) return moved;
    }
    if (position == -1 && locked_elsewhere(index, r.position, uint64_t(count))) return FILE_PERMISSION;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t left = uint64_t(count);
    int64_t result = 0;
    bool jumped = position != -1 || r.read_exact;
    if (result == 0 && left && jumped) {
        // A jump: the bytes as the system has them now, and no read-ahead.
        uint64_t got = 0;
        result = read_system(index, r.position, out, left, &got);
        out += got;
        left -= got;
        r.position += got;
        r.read_exact = 0;
        r.buffer_start = r.position;
        r.buffer_length = 0;
    }
    while (!jumped && left && result == 0) {
        if (r.position >= r.buffer_start && r.position < r.buffer_start + r.buffer_length) {
            uint64_t at = r.position - r.buffer_start;
            uint64_t n = r.buffer_length - at < left ? r.buffer_length - at : left;
            std::memcpy(out, r.buffer + at, n);
            out += n;
            left -= n;
            r.position += n;
            continue;
        }
        if (left >= BUFFER_SIZE) {
            uint64_t got = 0;
            result = read_system(index, r.position, out, left, &got);
            out += got;
            left -= got;
            r.position += got;
            if (result == 0 && left) break;
            continue;
        }
        result = refill(index, left);
        if (result == 0 && r.buffer_length == 0) break;
    }
    bytes_read_last = count - int64_t(left);
    if (result) return result;
    if (left) {
        std::memset(out, 0, left);
        r.at_end = 1;
        return FILE_END;
    }
    r.at_end = 0;
    return 0;
}

int64_t file_peek(int32_t index, const uint8_t** bytes) {
    if (!valid(index)) return FILE_NOT_OPEN;
    FileRecord& r = records[size_t(index)];
    if (!r.can_read) return FILE_NO_ACCESS;
    if (!(r.position >= r.buffer_start && r.position < r.buffer_start + r.buffer_length)) {
        if (int64_t result = refill(index, BUFFER_SIZE)) return result;
    }
    *bytes = r.buffer + (r.position - r.buffer_start);
    return int64_t(r.buffer_start + r.buffer_length - r.position);
}

int64_t file_write(int32_t index, int64_t position, const void* data, int64_t count) {
    if (!valid(index)) return FILE_NOT_OPEN;
    FileRecord& r = records[size_t(index)];
    if (!r.can_write) return FILE_NO_ACCESS;
    if (count < 0) return FILE_NEGATIVE;
    uint64_t n = uint64_t(count);
    int64_t handle = handles[size_t(index)];
    int32_t error = 0;
    uint64_t at = position == -1 ? r.position : uint64_t(position);
    if (r.appending && n) {
        // The bytes land at the end as it is when they are written.
        int64_t size = platform_file_size(handle, &error);
        if (size >= 0) at = uint64_t(size);
        if (locked_elsewhere(index, at, PLATFORM_FILE_LAST_OFFSET - at + 1)) return FILE_PERMISSION;
    } else if (position >= -1 && locked_elsewhere(index, at, n)) {
        // A refused write moves nothing, the position included.
        return FILE_PERMISSION;
    }
    if (position != -1) {
        int64_t moved = file_seek(index, position);
        if (moved) return moved;
    }
    if (!n) return 0;
    int64_t written;
    if (r.appending) {
        uint64_t end = 0;
        written = platform_file_append(handle, data, n, &end, &error);
        if (written > 0) at = end - uint64_t(written);
    } else {
        written = platform_file_write(handle, at, data, n, &error);
    }
    drop_others(index);
    if (written < 0) return map_system_error(error);
    patch_read_ahead(r, at, static_cast<const uint8_t*>(data), uint64_t(written));
    r.position = at + uint64_t(written);
    return uint64_t(written) < n ? FILE_SHORT_WRITE : 0;
}

int64_t file_seek(int32_t index, int64_t position) {
    if (!valid(index)) return FILE_NOT_OPEN;
    if (position < 0) return FILE_NEGATIVE;
    FileRecord& r = records[size_t(index)];
    if (r.position != uint64_t(position)) {
        r.buffer_length = 0;
        r.read_exact = 1;
    }
    r.position = uint64_t(position);
    return 0;
}

int64_t file_position(int32_t index) {
    if (!valid(index)) return FILE_NOT_OPEN;
    return int64_t(records[size_t(index)].position);
}

int64_t file_handle(int32_t index) { return valid(index) ? handles[size_t(index)] : FILE_NOT_OPEN; }

int64_t file_size(int32_t index) {
    if (!valid(index)) return FILE_NOT_OPEN;
    FileRecord& r = records[size_t(index)];
    int32_t error = 0;
    int64_t size = platform_file_size(handles[size_t(index)], &error);
    if (size < 0) return FILE_NO_ACCESS;
    if (r.buffer_start + r.buffer_length > uint64_t(size)) {
        // Another process cut the file: the read-ahead past its end is gone.
        r.buffer_length = r.buffer_start < uint64_t(size) ? uint64_t(size) - r.buffer_start : 0;
        if (r.buffer) r.buffer[r.buffer_length] = 0;
    }
    return size;
}

bool file_range_locked(int32_t index, uint64_t first, uint64_t count) {
    return valid(index) && locked_elsewhere(index, first, count);
}

int64_t file_bytes_read() { return bytes_read_last; }

bool file_ahead_is_current(int32_t index) {
    const FileRecord& r = records[size_t(index)];
    return r.watched && r.position >= r.buffer_start && r.position < r.buffer_start + r.buffer_length &&
           platform_file_unchanged(handles[size_t(index)]);
}

void file_recheck(int32_t index) {
    FileRecord& r = records[size_t(index)];
    if (!r.buffer_length || file_ahead_is_current(index)) return;
    file_size(index);
    // A lock taken since the refill ends the read-ahead where it begins.
    uint64_t end = r.buffer_start + r.buffer_length, lowest = 0;
    if (r.position < end && locked_elsewhere(index, r.position, end - r.position, &lowest)) {
        r.buffer_length = lowest - r.buffer_start;
        r.buffer[r.buffer_length] = 0;
    }
}

namespace {

int64_t lock_range(int32_t index, int64_t first, int64_t last, bool lock) {
    if (!valid(index)) return FILE_NOT_OPEN;
    if (first == -1) first = 0;
    if (first < 0 || last < -1) return FILE_NEGATIVE;
    // What another process wrote before letting the lock go must be read anew.
    records[size_t(index)].buffer_length = 0;
    uint64_t end = last == -1 ? PLATFORM_FILE_LAST_OFFSET : uint64_t(last);
    int64_t handle = handles[size_t(index)];
    int32_t error = lock ? platform_file_lock(handle, uint64_t(first), end)
                         : platform_file_unlock(handle, uint64_t(first), end);
    return error ? map_system_error(error) : 0;
}

}  // namespace

int64_t file_lock(int32_t index, int64_t first, int64_t last) { return lock_range(index, first, last, true); }
int64_t file_unlock(int32_t index, int64_t first, int64_t last) { return lock_range(index, first, last, false); }

// ------------------------------------------------------------ file numbers

int32_t file_number_record(int32_t n) {
    if (n < 1) return -1;
    if (n <= int32_t(number_table.size())) return number_table[size_t(n - 1)];
    if (n <= NUMBER_TABLE_LIMIT) return -1;
    auto it = high_numbers.find(n);
    return it == high_numbers.end() ? -1 : it->second;
}

void bind_file_number(int32_t n, int32_t index) {
    if (n < 1) return;
    if (n <= NUMBER_TABLE_LIMIT) {
        if (n > int32_t(number_table.size())) {
            if (index < 0) return;
            number_table.resize(size_t(n), -1);
        }
        number_table[size_t(n - 1)] = index;
    } else if (index < 0) {
        high_numbers.erase(n);
    } else {
        high_numbers[n] = index;
    }
}

int32_t file_number_table_size() {
    if (!high_numbers.empty()) return high_numbers.rbegin()->first;
    return int32_t(number_table.size());
}

int32_t open_file_index(int32_t n) {
    int32_t index = file_number_record(n);
    if (index < 0) raise_error(52);
    return index;
}

void raise_transfer_error(int64_t result) {
    switch (result) {
    case FILE_NOT_OPEN: raise_error(258); break;
    case FILE_NO_ACCESS: raise_error(54); break;
    case FILE_NEGATIVE: raise_error(5); break;
    case FILE_PERMISSION: raise_error(70); break;
    default: raise_error(75); break;
    }
}
