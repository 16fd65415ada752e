// The console's text stream: PRINT to standard output with the layout of
// an 80-column screen row, in UTF-8 or as raw code page 437 bytes.
#include "runtime/screen/console_stream.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/environment.h"
#include "platform/standard_output.h"
#include "runtime/screen/code_page.h"
#include "runtime/screen/image.h"

namespace {

bool stream_on = false;
bool stream_utf8 = false;
int64_t column = 1;  // where the next character goes, from 1, without bound
int64_t lines = 0;   // line ends written

// A statement's output is put together here and handed over in one piece.
class Output {
public:
    void byte(uint8_t c) {
        if (!stream_utf8) return raw(c);
        char utf8[3];
        size_t n = code_page_to_utf8(c, utf8);
        if (length_ + n > sizeof text_) flush();
        std::memcpy(text_ + length_, utf8, n);
        length_ += n;
    }
    void raw(uint8_t c) {
        if (length_ == sizeof text_) flush();
        text_[length_++] = char(c);
    }
    void flush() {
        if (length_) platform_write_standard_output(text_, length_);
        length_ = 0;
    }
    ~Output() { flush(); }

private:
    char text_[512];
    size_t length_ = 0;
};

void put_printable(Output& out, uint8_t c) {
    out.byte(c);
    ++column;
}

void put_line_end(Output& out) {
    out.raw('\n');
    column = 1;
    ++lines;
}

bool is_acting_control(uint8_t c) {
    return c == 7 || c == 9 || c == 10 || c == 11 || c == 12 || c == 13 || (c >= 28 && c <= 31);
}

// The control codes that act on the screen, as a stream can show them:
// the line ends and the tab as such, the bell as the bell, cursor right
// as a blank; home, clear and the other cursor moves write nothing.
void put_control(Output& out, uint8_t c) {
    switch (c) {
    case 7: out.raw(7); break;
    case 9:
        do put_printable(out, ' ');
        while ((column - 1) % 8 != 0);
        break;
    case 10:
    case 13: put_line_end(out); break;
    case 28: put_printable(out, ' '); break;
    default: break;
    }
}

bool zone_start(int64_t c) { return (c - 1) % 14 == 0 && c <= STREAM_ROW_WIDTH - 13; }

}  // namespace

void console_stream_start(bool utf8) {
    stream_on = true;
    stream_utf8 = utf8;
    column = 1;
    lines = 0;
}

void console_stream_stop() {
    platform_flush_standard_output();
    stream_on = false;
    column = 1;
    lines = 0;
}

bool console_stream_on() { return stream_on; }
bool console_stream_utf8() { return stream_on && stream_utf8; }

bool prints_to_stream(const ImageRecord* image) {
    return image->is_console || (stream_on && (image->image_flags & DISPLAY_PAGE));
}

void stream_print(const uint8_t* bytes, size_t length, bool newline, bool controls_act) {
    Output out;
    for (size_t i = 0; i < length; ++i) {
        uint8_t c = bytes[i];
        if (controls_act && is_acting_control(c)) put_control(out, c);
        else put_printable(out, c);
    }
    if (newline) put_line_end(out);
}

void stream_start_item(size_t length) {
    // As on the screen: an item that would pass the row's last column
    // starts on a new line (unless the line is new).
    if (column > 1 && column + int64_t(length) - 1 > STREAM_ROW_WIDTH) {
        Output out;
        put_line_end(out);
    }
}

void stream_next_zone() {
    Output out;
    // Past the last column the line is full: the comma only ends it.
    if (column > STREAM_ROW_WIDTH) return put_line_end(out);
    do put_printable(out, ' ');
    while (!zone_start(column) && column < STREAM_ROW_WIDTH);
}

void stream_new_line() {
    Output out;
    put_line_end(out);
}

void stream_locate(int32_t row, int32_t column_wanted, uint32_t flags) {
    Output out;
    if ((flags & 1) && row > stream_row())
        for (int64_t n = row - stream_row(); n > 0; --n) put_line_end(out);
    if (flags & 2)
        while (column < column_wanted) put_printable(out, ' ');
}

int32_t stream_column() { return int32_t(std::min<int64_t>(column, INT32_MAX)); }
int32_t stream_row() { return int32_t(std::min<int64_t>(lines + 1, INT32_MAX)); }

bool console_wants_utf8() {
    const char* raw = platform_get_environment("FERIX_RAW");
    if (raw && std::strcmp(raw, "1") == 0) return false;
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = platform_get_environment(name);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    if (!locale) return false;
    std::string lower;
    for (const char* p = locale; *p; ++p) lower += char(std::tolower(uint8_t(*p)));
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}
