// The text stream of a console program whose standard output is a pipe or
// a file: what PRINT puts on the screen's pages goes to standard output
// instead, laid out as on an 80-column screen row. The stream keeps its
// own column and line count: zones of 14 columns, items that would pass
// column 80 start a new line, and a line longer than 80 columns is written
// whole, never broken. CLS, COLOR, VIEW PRINT and the like write nothing;
// LOCATE moves only forward (line ends to reach a later row, blanks to
// reach a later column of the row).
#pragma once
#include <cstddef>
#include <cstdint>

struct ImageRecord;

// The width of the row the stream lays out items and zones on.
constexpr int32_t STREAM_ROW_WIDTH = 80;

// Starts the stream: utf8 writes each code as its Unicode character in
// UTF-8, otherwise the code page 437 bytes go out as they are.
void console_stream_start(bool utf8);
// Stops it again (tests); the column and line count start afresh.
void console_stream_stop();
bool console_stream_on();
bool console_stream_utf8();

// Whether PRINT on this image goes to the stream: a display page (any
// page of any mode) or the console image, while the stream is on.
bool prints_to_stream(const ImageRecord* image);

// The print operations of the stream, as text.cpp calls them.
void stream_print(const uint8_t* bytes, size_t length, bool newline, bool controls_act);
void stream_start_item(size_t length);
void stream_next_zone();
void stream_new_line();
// LOCATE: row and column as given (flags bit 0 row, bit 1 column).
void stream_locate(int32_t row, int32_t column, uint32_t flags);
int32_t stream_column();   // POS
int32_t stream_row();      // CSRLIN: the lines written plus 1

// Whether the locale asks for UTF-8 (LC_ALL, else LC_CTYPE, else LANG)
// and FERIX_RAW does not ask for the raw bytes.
bool console_wants_utf8();
