// BASIC files: file numbers with OPEN, CLOSE, FREEFILE, LOCK and UNLOCK;
// FIELD, GET and PUT; PRINT #, INPUT #, LINE INPUT #, EOF, LOF, LOC and
// SEEK; and the file-system statements.
//
// When output reaches the file: at once. Each PRINT #, WRITE # and PUT
// hands its bytes to the system in the statement that writes them (one
// write per PRINT # item, with its padding and line end), so another
// program sees them when the statement ends, a kill loses none of them,
// and a refused write (a full disk, a file grown past its limit, a device
// error, another program's lock) fails that statement with its error. A
// file opened FOR APPEND writes each statement at the file's end as it is
// then, so programs appending to one file interleave whole statements.
//
// When a read sees what another process wrote: reads go ahead of the
// program by up to 64 KB, and that read-ahead is trusted only where it
// cannot be stale. A GET or PUT at a given record or byte, and the first
// read after a SEEK that moved the position, take their bytes from the
// system as it has them then; LOCK and UNLOCK drop the read-ahead, so a
// program that reads under a lock sees what the last holder wrote. EOF
// and LOF ask the system for the size, and the read-ahead is cut there
// when the file has shrunk; INPUT #, LINE INPUT # and EOF of an INPUT file
// skip that question only while the host vouches that nobody has opened
// the file for writing since the read-ahead was read.
//
// What LOCK protects: a locked range is closed to every other opener, in
// this program (through another file number) and in other programs of
// this runtime: their GET, PUT, PRINT #, WRITE #, INPUT # and LINE INPUT #
// touching it fail with error 70 "Permission denied" and change nothing.
#pragma once
#include <cstdint>

struct BasicString;

// OPEN name FOR mode [ACCESS access] [lock] AS #n [LEN = l].
// mode 0-5 (0 RANDOM), access 0-3, lock 0-4.
void open_file(BasicString* name, int32_t mode, int32_t access, int32_t lock, int32_t n, int64_t l,
               int32_t length_given);
// OPEN "m", #n, name [, l].
void open_file_old(BasicString* mode_text, int32_t n, BasicString* name, int64_t l,
                   int32_t length_given);
// CLOSE [#n].
void close_file(int32_t n, int32_t given);
int32_t free_file_number();
// LOCK / UNLOCK #n [, [start] [TO end]]; flags bit 0 start, bit 1 end given.
void lock_file_range(int32_t n, int64_t start, int64_t end, uint32_t flags);
void unlock_file_range(int32_t n, int64_t start, int64_t end, uint32_t flags);

// FIELD #n, w1 AS s1, ...: field_start, then field_item per part.
int64_t field_start(int32_t n);
int64_t field_item(BasicString* s, int64_t width);
void refresh_fields(int32_t n);
BasicString* store_field(BasicString* s);
BasicString* unbind_field(BasicString* s);

// GET / PUT #n [, r] through the record buffer.
void get_record(int32_t n, int64_t r, int32_t given);
void put_record(int32_t n, int64_t r, int32_t given);
// GET / PUT #n, [p], variable: the variable's bytes.
void get_variable(int32_t n, int64_t p, int32_t given, void* data, int64_t size);
void put_variable(int32_t n, int64_t p, int32_t given, const void* data, int64_t size);
// GET / PUT #n, [p], string variable.
void get_string(int32_t n, int64_t p, int32_t given, BasicString* s);
void put_string(int32_t n, int64_t p, int32_t given, const BasicString* s);
// Raw transfers for the runtime itself; offset -1 is the current position.
void get_bytes(int32_t n, int64_t offset, void* data, int64_t count);
void put_bytes(int32_t n, int64_t offset, const void* data, int64_t count);
// Bytes delivered by the last get_bytes (and every other file read).
int64_t file_bytes_read();

// PRINT #: one call per piece of output.
void print_to_file(int32_t n, const BasicString* text, int32_t space, int32_t zone, int32_t line);
// TAB(column) and SPC(count) in PRINT #, by the file's column: TAB past the
// column goes to the next line first; below 1 it is 1.
void print_tab_to_file(int32_t n, int32_t column);
void print_spaces_to_file(int32_t n, int32_t count);
// WIDTH #n, width: 1 to 255 (255, the width after OPEN, breaks no line).
void set_file_width(int32_t n, int32_t width);
// INPUT # and LINE INPUT #.
void input_string(int32_t n, BasicString* variable);
void line_input(int32_t n, BasicString* variable);
long double input_number(int32_t n, uint32_t type_word);
// INPUT$(count, #n): the next count bytes of a file open for INPUT (line
// ends and all), BINARY or RANDOM; error 62 when the file ends first.
BasicString* input_file_chars(int32_t count, int32_t n);
int64_t input_integer64(int32_t n);
uint64_t input_unsigned64(int32_t n);
// EOF, LOF, LOC, SEEK function and SEEK statement.
int32_t end_of_file(int32_t n);
int64_t length_of_file(int32_t n);
int64_t file_location(int32_t n);
int64_t seek_position(int32_t n);
// FILEATTR(n, 1): the mode OPEN gave (1 INPUT, 2 OUTPUT, 4 RANDOM,
// 8 APPEND, 32 BINARY); FILEATTR(n, 2): the system's handle of the file.
int64_t file_attribute(int32_t n, int32_t which);
void seek_to(int32_t n, int64_t p);

// KILL, NAME, CHDIR, MKDIR, RMDIR, FILES and the existence tests.
void kill_files(const BasicString* pattern);
void rename_file(const BasicString* old_name, const BasicString* new_name);
void change_directory(const BasicString* path);
void make_directory(const BasicString* path);
void remove_directory(const BasicString* path);
void list_files(const BasicString* pattern, int32_t given);
int32_t file_exists(const BasicString* name);
int32_t directory_exists(const BasicString* name);
