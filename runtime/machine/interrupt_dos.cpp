// INT 21h: the DOS services BASIC programs call, over the host's clock,
// folders and files, with drive letters as dos_names.h maps them.
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "runtime/core/memory.h"
#include "runtime/files/dos_names.h"
#include "runtime/machine/interrupts.h"
#include "runtime/screen/text.h"
#include "runtime/system/texts.h"

namespace {

// The DOS error codes these services leave in AX, always with the carry flag set by fail.
constexpr uint16_t DOS_FILE_NOT_FOUND = 2, DOS_PATH_NOT_FOUND = 3, DOS_NO_MORE_FILES = 18;
constexpr uint8_t ATTRIBUTE_READ_ONLY = 0x01, ATTRIBUTE_VOLUME = 0x08, ATTRIBUTE_DIRECTORY = 0x10,
                  ATTRIBUTE_ARCHIVE = 0x20;

void fail(InterruptRegisters& r, uint16_t code) {
    r.ax = code;
    r.flags |= FLAG_CARRY;
}

// Only ASCII letters change; every other byte, accented ones included, stays as it is.
char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

// An ASCIIZ text of the program's memory (at most 127 bytes, as DOS names).
std::string memory_text(uint16_t segment, uint16_t offset, char end = 0, size_t limit = 127) {
    std::string text;
    for (size_t k = 0; k < limit; ++k) {
        // The offset wraps within the segment: from offset FFFFh the next byte read is at offset 0
        // of the same segment.
        char c = char(ConventionalMemory[real_address(segment, uint16_t(offset + k))]);
        if (c == end) break;
        text += c;
    }
    return text;
}

void put_memory(uint32_t at, const void* bytes, size_t count) {
    shared_memory_copy(ConventionalMemory + at, bytes, count);
}

bool local_now(PlatformLocalTime* t) {
    // A clock that reports -1 makes functions 2Ah and 2Ch return false, as unhandled calls do.
    int64_t seconds = calendar_seconds();
    return seconds != -1 && platform_local_time(seconds, t);
}

// Day of the week, 0 Sunday (Zeller's congruence).
int weekday(int year, int month, int day) {
    // January and February count as months 13 and 14 of the year before. For 1 Jan 2000: month 13,
    // year 1999, k 99, j 19, h = (1 + 36 + 99 + 24 + 4 + 95) % 7 = 0, a Saturday, and the line
    // below turns it into 6.
    if (month < 3) month += 12, --year;
    int k = year % 100, j = year / 100;
    int h = (day + 13 * (month + 1) / 5 + k + k / 4 + j / 4 + 5 * j) % 7;  // 0 Saturday
    return (h + 6) % 7;
}

// DL 0 names the current drive, otherwise 1 is A: DL 3 gives 2, drive C.
uint8_t drive_number(uint8_t dl) { return dl == 0 ? uint8_t(current_drive() - 'A') : uint8_t(dl - 1); }

// ---- Find first and next: the matches of a search, kept by the address
// of the disk transfer area that receives them.

struct Found {
    // The attribute, size and modified seconds go into the DTA record that deliver_next writes.
    std::string name;
    uint8_t attribute;
    int64_t size, modified;
};
// Matches are kept by the linear address of the DTA, so searches through different DTAs run side
// by side; the map is made with new and held by reference, so no destructor runs at exit.
std::map<uint32_t, std::vector<Found>>& searches = *new std::map<uint32_t, std::vector<Found>>;
uint16_t dta_segment = 0, dta_offset = 0;
bool dta_set = false;

uint32_t dta_address() {
    // The default DTA is made on first use and kept; function 1Ah replaces it.
    if (!dta_set) {
        // The area a program's start gives it, 128 bytes of its own.
        uint8_t* block = try_allocate_conventional(128);
        // Without a free block the default DTA falls back to the start of the data area.
        uint32_t at = block ? uint32_t(block - ConventionalMemory) : CONVENTIONAL_DATA_AREA;
        // The address is split into its paragraph and a remainder below 16: 12345h gives segment
        // 1234h, offset 5.
        dta_segment = uint16_t(at >> 4), dta_offset = uint16_t(at & 15);
        dta_set = true;
    }
    return real_address(dta_segment, dta_offset);
}

// "README.TXT" fits; "a.b.c" does not (its extension holds a dot), nor ".profile" (empty stem);
// "." and ".." are always kept.
bool fits_short_name(const std::string& name) {
    if (name == "." || name == "..") return true;
    size_t dot = name.find('.');
    std::string stem = name.substr(0, dot), extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    return !stem.empty() && stem.size() <= 8 && extension.size() <= 3 && extension.find('.') == std::string::npos;
}

uint16_t dos_date(const PlatformLocalTime& t) {
    // Years from 1980 in bits 9 to 15, month in 5 to 8, day in 0 to 4; earlier years count as
    // 1980. 15 March 2024 gives 44 << 9 | 3 << 5 | 15.
    int year = t.year < 1980 ? 0 : t.year - 1980;
    return uint16_t(year << 9 | t.month << 5 | t.day);
}
// Seconds are halved to fit five bits: 13:45:30 gives 13 << 11 | 45 << 5 | 15.
uint16_t dos_time(const PlatformLocalTime& t) { return uint16_t(t.hour << 11 | t.minute << 5 | t.second / 2); }

// Fills the DTA with the next match; false when none is left.
bool deliver_next(uint32_t dta) {
    // Indexing makes an empty list for a DTA that never started a search, so function 4Fh then
    // reports no more files.
    std::vector<Found>& left = searches[dta];
    if (left.empty()) return false;
    Found f = left.front();
    left.erase(left.begin());
    // The name starts at 1Eh and takes at most 12 bytes, so at least one zero byte of the 43 ends
    // it; bytes before 15h stay zero.
    uint8_t record[43] = {};
    record[0x15] = f.attribute;
    PlatformLocalTime t{};
    if (platform_local_time(f.modified, &t)) {
        uint16_t time = dos_time(t), date = dos_date(t);
        record[0x16] = uint8_t(time), record[0x17] = uint8_t(time >> 8);
        record[0x18] = uint8_t(date), record[0x19] = uint8_t(date >> 8);
    }
    // Sizes above 4 GB are reported as FFFFFFFFh.
    uint32_t size = f.size > 0xFFFFFFFFll ? 0xFFFFFFFFu : uint32_t(f.size);
    for (int k = 0; k < 4; ++k) record[0x1A + k] = uint8_t(size >> (8 * k));
    for (size_t k = 0; k < f.name.size() && k < 12; ++k) record[0x1E + k] = uint8_t(upper(f.name[k]));
    put_memory(dta, record, sizeof record);
    return true;
}

void find_first(InterruptRegisters& r) {
    uint32_t dta = dta_address();
    // A new search through the same DTA drops whatever the previous one left.
    std::vector<Found>& found = searches[dta];
    found.clear();
    // CL holds the attributes the program asks for.
    uint8_t wanted = low(r.cx);
    std::string host;
    std::vector<PlatformDirectoryEntry> entries;
    int32_t error = 0;
    if (!dos_host_name(memory_text(r.ds, r.dx), &host) || !platform_find_files(host.c_str(), &entries, &error))
        return fail(r, DOS_PATH_NOT_FOUND);
    // The folder part keeps its last '/', or is empty when the pattern has none, so joining it
    // with an entry name gives that entry's path.
    std::string folder = host.substr(0, host.rfind('/') == std::string::npos ? 0 : host.rfind('/') + 1);
    // A request for the volume label matches nothing and ends in file not found.
    if (!(wanted & ATTRIBUTE_VOLUME)) {
        for (const PlatformDirectoryEntry& e : entries) {
            if ((e.is_directory && !(wanted & ATTRIBUTE_DIRECTORY)) || !fits_short_name(e.name)) continue;
            std::string path = folder + e.name;
            Found f{e.name, e.is_directory ? ATTRIBUTE_DIRECTORY : ATTRIBUTE_ARCHIVE, 0, 0};
            bool is_directory = false, read_only = false;
            if (platform_file_attributes(path.c_str(), &is_directory, &read_only) && read_only && !is_directory)
                f.attribute |= ATTRIBUTE_READ_ONLY;
            platform_file_status(path.c_str(), &f.size, &f.modified);
            // Directories report size 0 whatever the host status says.
            if (e.is_directory) f.size = 0;
            found.push_back(f);
        }
    }
    // The first match is written at once; AX 0 on success.
    if (!deliver_next(dta)) fail(r, DOS_FILE_NOT_FOUND);
    else r.ax = 0;
}

// AH = 47h: the current folder of a drive, from its root, without the
// first backslash.
void current_folder(InterruptRegisters& r) {
    char letter = char('A' + drive_number(low(r.dx)));
    std::string root = drive_folder(letter), here, path;
    // The path counts from the drive's folder only when the current folder lies under it;
    // otherwise the root is reported.
    if (platform_current_directory(&here) && here.compare(0, root.size(), root) == 0) {
        path = here.substr(root.size());
        while (!path.empty() && path[0] == '/') path.erase(0, 1);
    }
    // Paths longer than 63 characters are reported as the root.
    if (path.size() > 63) path.clear();
    for (char& c : path) c = c == '/' ? '\\' : upper(c);
    path += '\0';
    put_memory(real_address(r.ds, r.si), path.data(), path.size());
    r.ax = 0x0100;
}

void free_space(InterruptRegisters& r) {
    int64_t bytes = platform_free_space(drive_folder(char('A' + drive_number(low(r.dx)))).c_str());
    // A drive without a figure gets AX FFFFh and nothing else.
    if (bytes < 0) return (void)(r.ax = 0xFFFF);
    // Clusters of 512-byte sectors, as many sectors a cluster as keep the
    // count within a word.
    uint32_t sectors = 1;
    while (sectors < 128 && bytes / (512 * int64_t(sectors)) > 0xFFFF) sectors *= 2;
    int64_t clusters = std::min<int64_t>(bytes / (512 * int64_t(sectors)), 0xFFFF);
    r.ax = uint16_t(sectors);
    r.bx = uint16_t(clusters);
    r.cx = 512;
    // DX, the drive's total clusters, is always reported as FFFFh.
    r.dx = 0xFFFF;
}

void select_drive(InterruptRegisters& r) {
    // Drive numbers from 26 up change nothing; for A to Z the host folder moves to the drive's
    // folder unless it already lies under it.
    if (low(r.dx) < 26) {
        char letter = char('A' + low(r.dx));
        std::string folder = drive_folder(letter), here;
        if (platform_current_directory(&here) && here.compare(0, folder.size(), folder) != 0)
            platform_change_dir(folder.c_str());
        set_current_drive(letter);
    }
    // AL reports 26 drives.
    r.ax = make_word(high(r.ax), 26);
}

}  // namespace

bool dos_interrupt(InterruptRegisters& r) {
    PlatformLocalTime t{};
    // AH picks the service; false means the call is not handled here.
    switch (high(r.ax)) {
    case 0x02: {
        uint8_t c = low(r.dx);
        start_print_bytes(1);
        print_bytes(&c, 1, 0);
        r.ax = make_word(0x02, c);
        return true;
    }
    case 0x09: {
        // Reads up to 65535 bytes, stopping at '$', which is not printed.
        std::string text = memory_text(r.ds, r.dx, '$', 65535);
        start_print_bytes(text.size());
        print_bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), 0);
        r.ax = make_word(0x09, '$');
        return true;
    }
    case 0x0E: select_drive(r); return true;
    case 0x19: r.ax = make_word(0x19, uint8_t(current_drive() - 'A')); return true;
    case 0x1A:
        // Later searches are kept under this new address; earlier ones stay under the old.
        dta_segment = r.ds, dta_offset = r.dx, dta_set = true;
        return true;
    case 0x2A:
        if (!local_now(&t)) return false;
        r.cx = uint16_t(t.year);
        r.dx = make_word(uint8_t(t.month), uint8_t(t.day));
        r.ax = make_word(0x2A, uint8_t(weekday(t.year, t.month, t.day)));
        return true;
    case 0x2B:
    case 0x2D:  // setting the clock is accepted and changes nothing, as DATE$ = and TIME$ =
        r.ax = make_word(high(r.ax), 0);
        return true;
    case 0x2C: {
        if (!local_now(&t)) return false;
        // The hundredths come from the monotonic clock and are not aligned with the second in DH.
        int64_t hundredths = (platform_monotonic_ms() / 10) % 100;
        r.cx = make_word(uint8_t(t.hour), uint8_t(t.minute));
        r.dx = make_word(uint8_t(t.second), uint8_t(hundredths));
        return true;
    }
    case 0x2F:
        // Makes the default DTA first so ES:BX always name a real area.
        dta_address();
        r.es = dta_segment, r.bx = dta_offset;
        return true;
    case 0x30: r.ax = 0x0005, r.bx = 0, r.cx = 0; return true;  // DOS 5.0
    case 0x36: free_space(r); return true;
    case 0x3B: {
        std::string host;
        if (!dos_host_name(memory_text(r.ds, r.dx), &host) || platform_change_dir(host.c_str()) != PlatformPathError::none)
            fail(r, DOS_PATH_NOT_FOUND);
        return true;
    }
    case 0x47: current_folder(r); return true;
    case 0x4E: find_first(r); return true;
    case 0x4F:
        // Continues the search kept for the current DTA.
        if (!deliver_next(dta_address())) fail(r, DOS_NO_MORE_FILES);
        else r.ax = 0;
        return true;
    default: return false;
    }
}
