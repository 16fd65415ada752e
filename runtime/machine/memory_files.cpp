// BSAVE and BLOAD through the file layer, so names, sharing and errors are
// those of OPEN.
#include "runtime/machine/memory_files.h"

#include <algorithm>
#include <vector>

#include "runtime/core/errors.h"
#include "runtime/core/memory.h"
#include "runtime/core/state.h"
#include "runtime/files/file_layer.h"
#include "runtime/files/files.h"

namespace {

// The first header byte. It is followed by segment, offset and length as little-endian words.
constexpr uint8_t BSAVE_MARK = 0xFD;
constexpr int32_t HEADER_SIZE = 7;

bool pending() { return pending_error.load(std::memory_order_relaxed) != 0; }

// Masking with 0xFFFF then maps negatives onto the word: -1 becomes 65535, -65536 becomes 0.
bool in_word_range(int32_t v) { return v >= -65536 && v <= 65535; }

// Any file-layer result not listed here becomes error 57.
void raise_file_error(int64_t result) {
    switch (result) {
    case FILE_NOT_FOUND: raise_error(53); break;
    case FILE_PATH_NOT_FOUND: raise_error(76); break;
    case FILE_PERMISSION: raise_error(70); break;
    case FILE_DEVICE_UNAVAILABLE: raise_error(68); break;
    case FILE_BAD_NAME: raise_error(64); break;
    case FILE_SHORT_WRITE: raise_error(61); break;  // Disk full
    default: raise_error(57); break;                // Device I/O error
    }
}

// Moves count bytes between the buffer and base + offset, the offset
// wrapping at 64 KB as within a real-mode segment.
void move_segment_bytes(uint32_t base, uint32_t offset, uint8_t* buffer, uint32_t count, bool into_memory) {
    // base is a linear byte address. Example: offset 0xFFF0 with count 0x20 moves 16 bytes at
    // 0xFFF0, then 16 at 0.
    uint32_t done = 0;
    while (done < count) {
        uint32_t at = (offset + done) & 0xFFFF;
        uint32_t run = std::min<uint32_t>(count - done, 0x10000 - at);
        uint8_t* memory = ConventionalMemory + base + at;
        if (into_memory) shared_memory_copy(memory, buffer + done, run);
        else shared_memory_copy(buffer + done, memory, run);
        done += run;
    }
}

}  // namespace

// The memory is copied into the buffer before the file is opened. The close runs even after a
// failed write, and the write's error wins over the close's.
void bsave(const BasicString* name, int32_t offset, int32_t length) {
    if (pending()) return;
    if (!in_word_range(offset) || !in_word_range(length)) {
        raise_error(6);
        return;
    }
    // The header stores the DEF SEG segment, which is segment_base shifted down by 4.
    const uint32_t segment = segment_base >> 4, start = uint32_t(offset) & 0xFFFF,
                   count = uint32_t(length) & 0xFFFF;
    std::vector<uint8_t> bytes(HEADER_SIZE + count);
    bytes[0] = BSAVE_MARK;
    bytes[1] = uint8_t(segment), bytes[2] = uint8_t(segment >> 8);
    bytes[3] = uint8_t(start), bytes[4] = uint8_t(start >> 8);
    bytes[5] = uint8_t(count), bytes[6] = uint8_t(count >> 8);
    move_segment_bytes(segment_base, start, bytes.data() + HEADER_SIZE, count, false);
    int64_t index = file_open(name, 2, 0, 2);
    if (index < 0) return raise_file_error(index);
    int64_t result = file_write(int32_t(index), 0, bytes.data(), int64_t(bytes.size()));
    int64_t closed = file_close(int32_t(index));
    if (result || closed) raise_file_error(result ? result : closed);
}

void bload(const BasicString* name, int32_t offset, int32_t given) {
    if (pending()) return;
    if (given && !in_word_range(offset)) {
        raise_error(6);
        return;
    }
    int64_t index = file_open(name, 1, 0, 0);
    if (index < 0) return raise_file_error(index);
    const int32_t record = int32_t(index);
    int64_t size = file_size(record);
    uint8_t header[HEADER_SIZE] = {};
    int64_t result = size >= HEADER_SIZE ? file_read(record, 0, header, HEADER_SIZE) : 0;
    // A file shorter than the header, or without the mark, gives error 54. A failed header read
    // gives its file error instead.
    if (result || size < HEADER_SIZE || header[0] != BSAVE_MARK) {
        file_close(record);
        if (result) raise_file_error(result);
        else raise_error(54);
        return;
    }
    const uint32_t segment = header[1] | header[2] << 8, start = header[3] | header[4] << 8;
    uint32_t count = header[5] | header[6] << 8;
    // A file cut short loads what it has.
    if (int64_t(count) > size - HEADER_SIZE) count = uint32_t(size - HEADER_SIZE);
    std::vector<uint8_t> bytes(count);
    result = count ? file_read(record, HEADER_SIZE, bytes.data(), count) : 0;
    // Reaching the end of the file is not an error here. The count is cut to the bytes actually
    // read.
    int64_t got = file_bytes_read();
    file_close(record);
    if (result && result != FILE_END) return raise_file_error(result);
    if (got < int64_t(count)) count = uint32_t(got);
    // Without an offset, the header's segment and offset are used. Example: segment 0xB800, offset
    // 0 loads at linear 0xB8000.
    uint32_t base = given ? segment_base : segment * 16;
    uint32_t at = given ? uint32_t(offset) & 0xFFFF : start;
    move_segment_bytes(base, at, bytes.data(), count, true);
}
