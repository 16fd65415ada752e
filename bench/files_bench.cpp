// The file statements beside the C library doing the same work, on files
// in a fresh temporary folder: LINE INPUT # against fgets (goal: within 1.5
// times), PRINT # against one write(2) per line (goal: within 1.3 times;
// every PRINT # reaches the system in its statement) and against fputs,
// which holds lines back in its buffer; INPUT # of numbers against strtod
// over a buffer; and GET/PUT of random records against pread/pwrite, alone
// and on a file that another opener holds a lock on, where each transfer
// asks whether its range is locked, as the reference does (goal: within
// 1.5 times).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "runtime/core/memory.h"
#include "runtime/core/startup_hooks.h"
#include "runtime/core/state.h"
#include "runtime/files/files.h"
#include "runtime/values/basic_string.h"
#include "runtime/values/number_input.h"

namespace {

// The folder goes, with the files in it, when the benchmarks end.
struct BenchFolder {
    // Stays empty until folder() first runs; holds "/tmp" itself when mkdtemp failed.
    std::string path;
    ~BenchFolder() {
        std::error_code ignored;
        // The "/tmp" fallback is never removed, so a failed mkdtemp cannot wipe the shared
        // temporary folder at exit.
        if (path != "/tmp") std::filesystem::remove_all(path, ignored);
    }
};

// Makes the folder lazily on the first call and starts the memory and string runtime once at the
// same time. Every benchmark reaches this through path_of or a direct call before it builds a
// runtime string.
const std::string& folder() {
    static BenchFolder made;
    std::string& path = made.path;
    if (path.empty()) {
        char pattern[] = "/tmp/ferix-bench-XXXXXX";
        // mkdtemp rewrites the XXXXXX in pattern in place and returns null on failure, which
        // selects "/tmp".
        path = mkdtemp(pattern) ? pattern : "/tmp";
        memory_startup();
        string_store_reset();
        strings_startup();
    }
    return path;
}

// Evaluating this always creates the folder first, so name_string(path_of(...)) never runs before
// the string runtime has started.
std::string path_of(const char* name) { return folder() + "/" + name; }

// Builds a runtime string by assigning a literal of the given bytes into a new empty string; the
// length is narrowed to int32_t.
BasicString* name_string(const std::string& name) {
    return string_assign(string_new(0, 0), string_literal(name.data(), int32_t(name.size())));
}

// 50 MB of 80-byte lines (78 characters and CR LF), made once.
const std::string& lines_file() {
    // An empty name means the file has not been written yet in this process.
    static std::string name;
    if (name.empty()) {
        name = path_of("lines.txt");
        FILE* f = std::fopen(name.c_str(), "wb");
        std::string line(78, 'a');
        // 50,000,000 / 80 gives 625,000 lines of exactly 80 bytes, so the file is 50,000,000
        // bytes. Each pass overwrites position i % 78 with a letter, so neighbouring lines differ.
        for (int i = 0; i < 50 * 1000 * 1000 / 80; ++i) {
            line[i % 78] = char('A' + i % 26);
            std::fputs((line + "\r\n").c_str(), f);
        }
        std::fclose(f);
    }
    return name;
}

void BM_LineInput50MB(benchmark::State& state) {
    BasicString* name = name_string(lines_file());
    BasicString* line = string_new(0, 0);
    for (auto _ : state) {
        // The file is reopened as number 1 on each pass, so every pass reads the file from its
        // start.
        open_file(name, 3, 0, 0, 1, 0, 0);
        int64_t lines = 0;
        while (!end_of_file(1)) {
            // Each line is read between a mark and a cleanup, so strings made while reading one
            // line do not pile up over 625,000 lines.
            int32_t mark = string_mark();
            line_input(1, line);
            string_cleanup(mark, 0);
            ++lines;
        }
        close_file(1, 1);
        benchmark::DoNotOptimize(lines);
    }
    // The fixed 50,000,000 matches the file's exact size.
    state.SetBytesProcessed(int64_t(state.iterations()) * 50000000);
}
BENCHMARK(BM_LineInput50MB)->Unit(benchmark::kMillisecond);

void BM_Fgets50MB(benchmark::State& state) {
    const std::string& name = lines_file();
    char buffer[512];
    for (auto _ : state) {
        FILE* f = std::fopen(name.c_str(), "rb");
        int64_t lines = 0;
        std::string line;
        while (std::fgets(buffer, sizeof buffer, f)) {
            // Dropping two bytes removes the CR LF. This relies on every line being 80 bytes, well
            // under the 512-byte buffer, and ending in CR LF.
            line.assign(buffer, std::strlen(buffer) - 2);
            ++lines;
        }
        std::fclose(f);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 50000000);
}
BENCHMARK(BM_Fgets50MB)->Unit(benchmark::kMillisecond);

void BM_PrintLines1M(benchmark::State& state) {
    BasicString* name = name_string(path_of("print.txt"));
    BasicString* text = name_string("Line of text 12345");
    for (auto _ : state) {
        open_file(name, 4, 0, 0, 1, 0, 0);
        // One million PRINT # statements of an 18-character text, each on file number 1.
        for (int i = 0; i < 1000000; ++i) print_to_file(1, text, 0, 0, 1);
        close_file(1, 1);
    }
}
BENCHMARK(BM_PrintLines1M)->Unit(benchmark::kMillisecond);

void BM_WriteLines1M(benchmark::State& state) {
    std::string name = path_of("write.txt");
    // sizeof LINE - 1 leaves out the terminating NUL, so each write sends the 20 bytes of text and
    // CR LF.
    static const char LINE[] = "Line of text 12345\r\n";
    for (auto _ : state) {
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        for (int i = 0; i < 1000000; ++i)
            if (write(fd, LINE, sizeof LINE - 1) != ssize_t(sizeof LINE - 1)) state.SkipWithError("write");
        close(fd);
    }
}
BENCHMARK(BM_WriteLines1M)->Unit(benchmark::kMillisecond);

void BM_FputsLines1M(benchmark::State& state) {
    std::string name = path_of("fputs.txt");
    for (auto _ : state) {
        FILE* f = std::fopen(name.c_str(), "wb");
        for (int i = 0; i < 1000000; ++i) std::fputs("Line of text 12345\r\n", f);
        std::fclose(f);
    }
}
BENCHMARK(BM_FputsLines1M)->Unit(benchmark::kMillisecond);

// Makes one million numbers once with a fixed seed, ten per line: commas between them and CR LF
// after every tenth. Values run from -9000 up to 1999999 / 64 - 9000, about 22250. The same text
// serves strtod from memory and INPUT # from numbers.txt.
const std::string& numbers_text() {
    static std::string text;
    if (text.empty()) {
        std::mt19937_64 random(5);
        char item[40];
        for (int i = 0; i < 1000000; ++i) {
            std::snprintf(item, sizeof item, "%.6g%s", double(random() % 2000000) / 64.0 - 9000.0,
                          i % 10 == 9 ? "\r\n" : ",");
            text += item;
        }
        FILE* f = std::fopen(path_of("numbers.txt").c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    return text;
}

void BM_InputNumbers1M(benchmark::State& state) {
    numbers_text();
    BasicString* name = name_string(path_of("numbers.txt"));
    for (auto _ : state) {
        open_file(name, 3, 0, 0, 1, 0, 0);
        long double sum = 0;
        // The sum is consumed through DoNotOptimize, so the million reads are not dropped as
        // unused.
        for (int i = 0; i < 1000000; ++i) sum += input_number(1, 64 | TYPE_FLOATING);
        close_file(1, 1);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_InputNumbers1M)->Unit(benchmark::kMillisecond);

void BM_StrtodNumbers1M(benchmark::State& state) {
    const std::string& text = numbers_text();
    for (auto _ : state) {
        const char* p = text.c_str();
        double sum = 0;
        for (int i = 0; i < 1000000; ++i) {
            char* end;
            sum += std::strtod(p, &end);
            // strtod stops at the separator. Skipping two bytes past a CR covers CR LF, and one
            // byte skips a comma. After the last number, p lands on the string's terminating NUL.
            p = end + (*end == '\r' ? 2 : 1);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_StrtodNumbers1M)->Unit(benchmark::kMillisecond);

constexpr int RECORDS = 100000;

// The fixed seed 9 gives every run and every benchmark the same 100,000 indexes. Drawn with
// repetition, some records are written several times and others never.
std::vector<int64_t> record_order() {
    std::mt19937_64 random(9);
    std::vector<int64_t> order(RECORDS);
    for (int64_t& r : order) r = int64_t(random() % RECORDS);
    return order;
}

void BM_GetPutRandomRecords(benchmark::State& state) {
    folder();
    BasicString* name = name_string(path_of("records.dat"));
    std::vector<int64_t> order = record_order();
    char record[128] = {};
    for (auto _ : state) {
        open_file(name, 1, 0, 0, 1, 128, 1);
        for (int i = 0; i < RECORDS; ++i) {
            record[0] = char(i);
            // Record numbers passed to put_variable are the index plus one. The pread/pwrite
            // reference uses the index times 128 as its byte offset.
            put_variable(1, order[size_t(i)] + 1, 1, record, 128);
        }
        for (int i = 0; i < RECORDS; ++i) get_variable(1, order[size_t(i)] + 1, 1, record, 128);
        close_file(1, 1);
        benchmark::DoNotOptimize(record[0]);
    }
}
BENCHMARK(BM_GetPutRandomRecords)->Unit(benchmark::kMillisecond);

void BM_PreadPwriteRandomRecords(benchmark::State& state) {
    std::string name = path_of("records.raw");
    std::vector<int64_t> order = record_order();
    char record[128] = {};
    for (auto _ : state) {
        // No O_TRUNC, so the file keeps its size, up to 100,000 * 128 = 12,800,000 bytes, from one
        // pass to the next.
        int fd = open(name.c_str(), O_RDWR | O_CREAT, 0666);
        for (int i = 0; i < RECORDS; ++i) {
            record[0] = char(i);
            if (pwrite(fd, record, 128, order[size_t(i)] * 128) != 128) state.SkipWithError("pwrite");
        }
        for (int i = 0; i < RECORDS; ++i)
            if (pread(fd, record, 128, order[size_t(i)] * 128) < 0) state.SkipWithError("pread");
        close(fd);
        benchmark::DoNotOptimize(record[0]);
    }
}
BENCHMARK(BM_PreadPwriteRandomRecords)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Another opener of the file, holding a lock far beyond the records.
struct LockElsewhere {
    int fd;
    // The open's result is not checked before the lock is taken.
    explicit LockElsewhere(const std::string& name) : fd(open(name.c_str(), O_RDWR | O_CREAT, 0666)) {
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        // The lock starts at 2^40 bytes, far past the last record offset of 12,799,872. It never
        // overlaps a transfer, but the file still has a lock held elsewhere. Locks of the F_OFD
        // kind belong to the open file description, so a second open in this same process is
        // tested against it.
        l.l_start = off_t(1) << 40;
        l.l_len = 16;
        fcntl(fd, F_OFD_SETLK, &l);
    }
    ~LockElsewhere() { close(fd); }
};

// Returns true when fcntl fails, or when it reports a lock that conflicts with a write lock on the
// range. A range that is free comes back with l_type set to F_UNLCK.
bool range_locked(int fd, off_t start, off_t length) {
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = start;
    l.l_len = length;
    return fcntl(fd, F_OFD_GETLK, &l) != 0 || l.l_type != F_UNLCK;
}

void BM_GetPutRandomRecordsLockedElsewhere(benchmark::State& state) {
    folder();
    std::string path = path_of("records_locked.dat");
    BasicString* name = name_string(path);
    std::vector<int64_t> order = record_order();
    char record[128] = {};
    LockElsewhere other(path);
    for (auto _ : state) {
        open_file(name, 1, 0, 0, 1, 128, 1);
        for (int i = 0; i < RECORDS; ++i) {
            record[0] = char(i);
            put_variable(1, order[size_t(i)] + 1, 1, record, 128);
        }
        for (int i = 0; i < RECORDS; ++i) get_variable(1, order[size_t(i)] + 1, 1, record, 128);
        close_file(1, 1);
        // The error flag is checked once per pass, after all 200,000 transfers.
        if (pending_error.load()) state.SkipWithError("a transfer failed");
        benchmark::DoNotOptimize(record[0]);
    }
}
BENCHMARK(BM_GetPutRandomRecordsLockedElsewhere)->Unit(benchmark::kMillisecond);

void BM_PreadPwriteRandomRecordsLockCheck(benchmark::State& state) {
    std::string name = path_of("records_locked.raw");
    std::vector<int64_t> order = record_order();
    char record[128] = {};
    LockElsewhere other(name);
    for (auto _ : state) {
        int fd = open(name.c_str(), O_RDWR | O_CREAT, 0666);
        for (int i = 0; i < RECORDS; ++i) {
            record[0] = char(i);
            off_t at = order[size_t(i)] * 128;
            // With the short-circuit, a reported lock skips the pwrite and marks the run as
            // skipped. Each transfer therefore pays one lock query, as each GET and PUT does on
            // this file.
            if (range_locked(fd, at, 128) || pwrite(fd, record, 128, at) != 128) state.SkipWithError("pwrite");
        }
        for (int i = 0; i < RECORDS; ++i) {
            off_t at = order[size_t(i)] * 128;
            if (range_locked(fd, at, 128) || pread(fd, record, 128, at) < 0) state.SkipWithError("pread");
        }
        close(fd);
        benchmark::DoNotOptimize(record[0]);
    }
}
BENCHMARK(BM_PreadPwriteRandomRecordsLockCheck)->Unit(benchmark::kMillisecond);

}  // namespace
