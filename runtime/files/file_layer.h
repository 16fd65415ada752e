// The file layer beneath the file statements: the record table, the
// file-number table and the operations on open files, with their result
// codes. Records are named by their index; a FileRecord reference is good
// until the next file_open.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct BasicString;

struct FieldBinding {
    int32_t file_number;
    uint64_t file_id;
    int64_t width;
    int64_t offset;
};

constexpr uint8_t FILE_RANDOM = 1, FILE_BINARY = 2, FILE_INPUT = 3, FILE_OUTPUT = 4;

struct FileRecord {
    uint64_t file_id;
    uint8_t can_read;
    uint8_t is_open;
    uint8_t can_write;
    uint8_t deny_read;
    uint8_t deny_write;
    uint64_t position;
    uint8_t at_end;
    int32_t file_number;
    uint8_t mode;
    uint64_t record_length;
    uint8_t* field_buffer;
    std::vector<BasicString*> bound_strings;
    int64_t column;
    int32_t width;  // WIDTH #: PRINT # breaks lines past it; 255 never

    // The layer's read-ahead: bytes of the file from buffer_start.
    uint8_t* buffer;
    uint64_t buffer_start;
    uint64_t buffer_length;
    uint8_t appending;       // every write goes to the end of the file (APPEND)
    uint8_t shares_file;     // another open record is on the same file
    uint64_t identity;       // equal for records on one file
    uint8_t read_exact;      // a seek moved the position: the next read takes only what it needs
    uint8_t watched;         // the host watches the file for writers (files opened to read alone)
    uint32_t unwatched_checks;  // lock checks made while nobody watched
};

// Result codes.
constexpr int64_t FILE_SHORT_WRITE = -1, FILE_NOT_OPEN = -2, FILE_NO_ACCESS = -3,
                  FILE_NEGATIVE = -4, FILE_NOT_FOUND = -5, FILE_PATH_NOT_FOUND = -6,
                  FILE_PERMISSION = -7, FILE_DEVICE_UNAVAILABLE = -8, FILE_DEVICE_ERROR = -9,
                  FILE_END = -10, FILE_BAD_NAME = -11;
// file_open only: the process has no descriptor left.
constexpr int64_t FILE_TOO_MANY_FILES = -12;

FileRecord& file_record(int32_t index);
int32_t file_record_count();

// access bit 2 (FILE_ACCESS_APPEND): each write goes to the end of the
// file as it is at that moment, and the position follows it there.
constexpr uint32_t FILE_ACCESS_APPEND = 4;
int64_t file_open(const BasicString* name, uint32_t access, uint32_t deny, int32_t kind);
int64_t file_close(int32_t index);
int64_t file_read(int32_t index, int64_t position, void* buffer, int64_t count);
int64_t file_write(int32_t index, int64_t position, const void* data, int64_t count);
int64_t file_seek(int32_t index, int64_t position);
int64_t file_position(int32_t index);
int64_t file_size(int32_t index);
// The system's handle of an open record (FILEATTR(n, 2)).
int64_t file_handle(int32_t index);
// Whether another opener holds a lock on a byte of the count bytes at first.
bool file_range_locked(int32_t index, uint64_t first, uint64_t count);
int64_t file_lock(int32_t index, int64_t first, int64_t last);
int64_t file_unlock(int32_t index, int64_t first, int64_t last);
// The buffered bytes at the current position, refilling when none are:
// their count (0 at the end of the file) or a result code. A zero byte
// follows them. file_advance moves past n of them.
int64_t file_peek(int32_t index, const uint8_t** bytes);
inline void file_advance(FileRecord& r, uint64_t n) { r.position += n; }
// Whether the read-ahead holds the byte at the position and still shows
// the file: nobody has opened the file for writing since it was read.
bool file_ahead_is_current(int32_t index);
// Before a sequential read: unless the read-ahead is current, asks the
// system for the size, which cuts the read-ahead there.
void file_recheck(int32_t index);

// File numbers: the record index bound to n, or -1 when free (or n < 1).
int32_t file_number_record(int32_t n);
void bind_file_number(int32_t n, int32_t index);
// The highest number the table has held.
int32_t file_number_table_size();

// The host's form of a BASIC file name, as dos_names.h makes it. False
// for a name the host cannot be given (one holding a zero byte).
bool host_file_name(const BasicString* name, std::string* out);

// Raises the BASIC error for a failed transfer's result code.
void raise_transfer_error(int64_t result);
// The record index of an open file number, or -1 after error 52 "Bad file
// name or number".
int32_t open_file_index(int32_t n);
