// LOCK keeps every other opener out of the locked range, in this program
// and in another; OPEN's sharing modes admit what the rules admit (with
// the narrower access a RANDOM or BINARY file falls back to), and of two
// openers that race for one file, one wins.
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <random>

#include "files_fixture.h"
#include "runtime/files/file_layer.h"
#include "runtime/values/number_input.h"

namespace {

using Locks = FilesTest;

const std::string BYTES = "abcdefghijklmnopqrstuvwxyz0123456789";

// Every transfer through #2 that touches bytes 1 to 10, which #1 has
// locked: error 70, and neither the file, the variable nor the position
// changes; a transfer outside the range works.
TEST_F(Locks, ALockedRangeRefusesEveryTransferOfAnotherNumber) {
    struct Case {
        const char* what;
        int32_t mode;
        int64_t len;
        std::function<std::string()> transfer;  // what it read, or ""
        int32_t unlocked_error = 0;             // the same transfer's error once unlocked
    } cases[] = {
        {"GET #2, 3, x%", BINARY, -1,
         [] {
             int16_t x = 0x2121;
             get_variable(2, 3, 1, &x, 2);
             return std::string(reinterpret_cast<char*>(&x), 2);
         }},
        {"PUT #2, 3, x%", BINARY, -1,
         [] {
             int16_t x = 0x5858;
             put_variable(2, 3, 1, &x, 2);
             return std::string();
         }},
        {"PUT #2, 10, a$ (the range's last byte)", BINARY, -1,
         [] {
             put_string(2, 10, 1, text("ZZZ"));
             return std::string();
         }},
        {"GET #2, 1 of a record", RANDOM, 8,
         [] {
             BasicString* f = string_new(0, 0);
             field_start(2);
             field_item(f, 8);
             get_record(2, 1, 1);
             return value_of(f);
         }},
        {"PUT #2, 2 of a record (bytes 9 to 16)", RANDOM, 8,
         [] {
             put_record(2, 2, 1);
             return std::string();
         }},
        {"GET #2, 1 of a string", RANDOM, 8,
         [] {
             BasicString* v = string_assign(string_new(0, 0), text("unchanged"));
             get_string(2, 1, 1, v);
             return value_of(v);
         },
         59},  // unlocked, the record's first bytes are no length that fits
        {"INPUT #2, a$", INPUT, -1,
         [] {
             BasicString* v = string_assign(string_new(0, 0), text("unchanged"));
             input_string(2, v);
             return value_of(v);
         }},
        {"LINE INPUT #2, a$", INPUT, -1,
         [] {
             BasicString* v = string_assign(string_new(0, 0), text("unchanged"));
             line_input(2, v);
             return value_of(v);
         }},
        {"INPUT #2, x#", INPUT, -1,
         [] {
             input_number(2, 64 | TYPE_FLOATING);
             return std::string();
         }},
    };
    for (const Case& c : cases) {
        spit("locked", BYTES);
        open_as("locked", BINARY, 1);
        lock_file_range(1, 1, 10, 3);
        ASSERT_EQ(error(), 0) << c.what;
        open_as("locked", c.mode, 2, c.len);
        ASSERT_EQ(error(), 0) << c.what;
        int64_t before = seek_position(2);
        std::string got = c.transfer();
        EXPECT_EQ(error(), 70) << c.what;
        // What the variable or record buffer held before: nothing was read.
        EXPECT_TRUE(got.empty() || got == "!!" || got == "unchanged" || got == std::string(8, '\0'))
            << c.what << " read " << got;
        EXPECT_EQ(seek_position(2), before) << c.what;
        EXPECT_EQ(slurp("locked"), BYTES) << c.what;
        // Once the lock goes, the same transfer works.
        unlock_file_range(1, 1, 10, 3);
        c.transfer();
        EXPECT_EQ(error(), c.unlocked_error) << c.what << " after UNLOCK";
        close_file(0, 0);
    }
}

TEST_F(Locks, TransfersBesideALockedRangeWork) {
    spit("locked", BYTES);
    open_as("locked", BINARY, 1);
    lock_file_range(1, 1, 10, 3);
    open_as("locked", BINARY, 2);
    int16_t x = 0x5959;
    put_variable(2, 11, 1, &x, 2);
    get_variable(2, 20, 1, &x, 2);
    EXPECT_EQ(error(), 0);
    // Through #1 itself, the locked bytes are open.
    put_variable(1, 3, 1, &x, 2);
    EXPECT_EQ(error(), 0);
    close_file(0, 0);
    EXPECT_EQ(slurp("locked"), "abtuefghijYYmnopqrstuvwxyz0123456789");
}

// The bytes a LOCK covers and the bytes a GET or PUT touches, worked out
// from the statements' words alone (records of the file number's own
// length, BINARY positions counted from 1), against the runtime over
// random modes, ranges and transfers: a transfer through #2 that shares a
// byte with #1's lock fails with 70 and changes nothing, any other works.
// Transfers without a position and a GET first that fills the read-ahead
// reach the lock through bytes already read.
TEST_F(Locks, RandomRangesAndTransfersAgreeWithTheModel) {
    constexpr int64_t SIZE = 2048, END_OF_ALL = INT64_MAX;
    struct View {
        int32_t mode;
        int64_t len;  // record length; 1 for BINARY
    };
    const View views[] = {{BINARY, 1}, {RANDOM, 1}, {RANDOM, 3}, {RANDOM, 8}, {RANDOM, 128}};
    std::mt19937 random(2023);
    auto pick = [&](int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(random); };
    std::string model(SIZE, '\0');
    for (char& c : model) c = char('A' + pick(0, 25));
    spit("shared", model);
    for (int round = 0; round < 150; ++round) {
        const View one = views[pick(0, 4)], two = views[pick(0, 4)];
        open_as("shared", one.mode, 1, one.mode == RANDOM ? one.len : -1);
        open_as("shared", two.mode, 2, two.mode == RANDOM ? two.len : -1);
        ASSERT_EQ(error(), 0);
        // A GET before the lock: #2 reads ahead from the file's start.
        int64_t position = 0;
        if (pick(0, 1)) {
            char c;
            get_variable(2, 0, 0, &c, 1);
            ASSERT_EQ(error(), 0);
            position = two.len;
        }
        // LOCK #1, [start] [TO end] with start <= end, within the file.
        const int64_t units = SIZE / one.len;
        const uint32_t flags = uint32_t(pick(0, 3));
        int64_t start = pick(1, units), end = pick(start, std::min(units, start + 40));
        int64_t first = 0, last = END_OF_ALL;
        if (flags & 1) first = (start - 1) * one.len;
        if (flags & 2) last = end * one.len - 1;
        else if (flags & 1) last = first + one.len - 1;
        lock_file_range(1, start, end, flags);
        ASSERT_EQ(error(), 0);
        std::string what = "LOCK #1 (len " + std::to_string(one.len) + ") flags " + std::to_string(flags) + " " +
                           std::to_string(start) + " TO " + std::to_string(end);
        for (int t = 0; t < 12; ++t) {
            // GET or PUT #2, [p], variable of 1 to 8 bytes (no longer than a record).
            const int64_t size = pick(1, two.mode == BINARY ? 8 : std::min<int64_t>(8, two.len));
            const bool given = pick(0, 3) != 0, writing = pick(0, 1);
            int64_t p = 0, at = position;
            if (given) {
                // Half of them near an edge of the lock, where a miscount shows.
                int64_t near = pick(0, 1) ? first : (last == END_OF_ALL ? SIZE - 1 : last + 1);
                int64_t byte = pick(0, 1) ? pick(0, SIZE - 1) : std::clamp<int64_t>(near + pick(-9, 8), 0, SIZE - 1);
                p = byte / two.len + 1;
                at = (p - 1) * two.len;
            }
            if (at + std::max(size, two.len) > SIZE) continue;  // stays inside the file
            std::string data(size_t(size), '\0');
            for (char& c : data) c = char('a' + pick(0, 25));
            const std::string sent = data;
            if (writing) put_variable(2, p, given, data.data(), size);
            else get_variable(2, p, given, data.data(), size);
            const bool refused = at <= last && at + size - 1 >= first;
            std::string step = what + "; " + (writing ? "PUT" : "GET") + " #2 (len " + std::to_string(two.len) +
                               ") of " + std::to_string(size) + " bytes at byte " + std::to_string(at);
            ASSERT_EQ(error(), refused ? 70 : 0) << step;
            if (refused) {
                EXPECT_EQ(data, sent) << step << ": the variable changed";
                continue;
            }
            if (writing) model.replace(size_t(at), size_t(size), sent);
            else EXPECT_EQ(data, model.substr(size_t(at), size_t(size))) << step;
            position = two.mode == BINARY ? at + size : at + two.len;
        }
        EXPECT_EQ(slurp("shared"), model) << what;
        unlock_file_range(1, start, end, flags);
        ASSERT_EQ(error(), 0) << what;
        close_file(0, 0);
    }
}

TEST_F(Locks, SequentialOutputUnderAnotherNumbersLock) {
    // LOCK of a sequential file covers it whole: PRINT # and WRITE #
    // through another number are refused until UNLOCK.
    spit("log", "first\r\n");
    open_as("log", APPEND, 1);
    lock_file_range(1, 0, 0, 0);
    open_as("log", APPEND, 2);
    print_to_file(2, text("refused"), 0, 0, 1);
    EXPECT_EQ(error(), 70) << "PRINT #";
    print_to_file(2, text("\"refused\""), 0, 0, 1);
    EXPECT_EQ(error(), 70) << "WRITE #";
    EXPECT_EQ(slurp("log"), "first\r\n");
    print_to_file(1, text("holder"), 0, 0, 1);
    unlock_file_range(1, 0, 0, 0);
    print_to_file(2, text("after"), 0, 0, 1);
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(slurp("log"), "first\r\nholder\r\nafter\r\n");
}

TEST_F(Locks, ALockHeldByAnotherProgram) {
    spit("shared", BYTES);
    OtherProgram holder([](OtherProgram& me) {
        open_as("shared", BINARY, 1);
        lock_file_range(1, 1, 10, 3);
        me.tell(char(pending_error.load() ? 2 : 1));
        me.hear();
        unlock_file_range(1, 1, 10, 3);
        me.tell();
        me.hear();
        return 0;
    });
    ASSERT_EQ(holder.hear(), 1);
    open_as("shared", BINARY, 1);
    int16_t x = 0x5858;
    put_variable(1, 3, 1, &x, 2);
    EXPECT_EQ(error(), 70) << "PUT #1, 3, x%";
    int16_t y = 0x2121;
    get_variable(1, 9, 1, &y, 2);
    EXPECT_EQ(error(), 70) << "GET #1, 9, y%";
    EXPECT_EQ(y, 0x2121);
    open_as("shared", INPUT, 2);
    BasicString* line = string_assign(string_new(0, 0), text("unchanged"));
    line_input(2, line);
    EXPECT_EQ(error(), 70) << "LINE INPUT #2";
    EXPECT_EQ(value_of(line), "unchanged");
    EXPECT_EQ(slurp("shared"), BYTES);
    holder.tell();
    ASSERT_EQ(holder.hear(), 1);
    put_variable(1, 3, 1, &x, 2);
    line_input(2, line);
    EXPECT_EQ(error(), 0) << "once the other program has let go";
    EXPECT_EQ(value_of(line), "abXXefghijklmnopqrstuvwxyz0123456789");
    holder.tell();
    EXPECT_EQ(holder.finish(), 0);
}

// ---- Sharing modes against a model of the rules: each OPEN asks for an
// access and denies some to others; it is admitted when it asks for
// nothing another opener denies and denies nothing another opener has. A
// RANDOM or BINARY file without an ACCESS clause that is refused read and
// write tries read alone, then write alone.
struct Opener {
    bool read, write, deny_read, deny_write;
};

struct ModelOpen {
    Opener asked;
    bool may_narrow;
};

ModelOpen model_request(int32_t mode, int32_t access, int32_t lock) {
    ModelOpen m{};
    bool kind3 = mode == RANDOM || mode == BINARY;
    m.asked.read = mode == RANDOM || mode == BINARY || mode == INPUT;
    m.asked.write = mode != INPUT;
    if (access) {
        m.asked.read = access != 3;
        m.asked.write = access != 2;
        kind3 = false;
    }
    m.asked.deny_read = lock == 2 || lock == 3;
    m.asked.deny_write = lock == 2 || lock == 4;
    m.may_narrow = kind3;
    return m;
}

bool model_admits(const Opener& o, const std::vector<Opener>& others) {
    for (const Opener& x : others)
        if ((o.read && x.deny_read) || (o.write && x.deny_write) || (o.deny_read && x.read) ||
            (o.deny_write && x.write))
            return false;
    return true;
}

TEST_F(Locks, SharingModesAgreeWithTheModelOnRandomOpens) {
    std::mt19937 random(61);
    spit("shared", BYTES);
    std::map<int32_t, Opener> open;  // file number to what the model granted
    for (int step = 0; step < 1500; ++step) {
        int32_t n = int32_t(random() % 4) + 1;
        if (open.count(n)) {
            close_file(n, 1);
            open.erase(n);
            continue;
        }
        int32_t mode = int32_t(random() % 5) + 1;
        int32_t access = random() % 3 ? 0 : int32_t(random() % 4);
        int32_t lock = int32_t(random() % 5);
        ModelOpen m = model_request(mode, access, lock);
        std::vector<Opener> others;
        for (const auto& [number, o] : open) others.push_back(o);
        std::vector<Opener> tries{m.asked};
        if (m.may_narrow && m.asked.read && m.asked.write) {
            tries.push_back({true, false, m.asked.deny_read, m.asked.deny_write});
            tries.push_back({false, true, m.asked.deny_read, m.asked.deny_write});
        }
        const Opener* granted = nullptr;
        for (const Opener& t : tries)
            if (!granted && model_admits(t, others)) granted = &t;
        open_file(text("shared"), mode, access, lock, n, 0, 0);
        std::string what = "step " + std::to_string(step) + ": #" + std::to_string(n) + " mode " +
                           std::to_string(mode) + " access " + std::to_string(access) + " lock " +
                           std::to_string(lock);
        // An INPUT file without read access cannot read its first byte.
        bool unreadable = granted && mode == INPUT && !granted->read;
        ASSERT_EQ(error(), !granted ? 70 : unreadable ? 75 : 0) << what;
        if (!granted || unreadable) continue;
        const FileRecord& r = file_record(file_number_record(n));
        ASSERT_EQ(bool(r.can_read), granted->read) << what;
        ASSERT_EQ(bool(r.can_write), granted->write) << what;
        open[n] = *granted;
        if (mode == OUTPUT) spit("shared", BYTES);  // OUTPUT emptied it; INPUT reads its first byte
    }
}

TEST_F(Locks, ABinaryOpenRefusedBothWaysOpensForWhatIsLeft) {
    struct Case {
        const char* what;
        int32_t first_lock, second_mode;
        bool get_works, put_works;
    } cases[] = {
        {"INPUT LOCK WRITE, then BINARY: reading alone", LOCK_WRITE, BINARY, true, false},
        {"INPUT LOCK WRITE, then RANDOM: reading alone", LOCK_WRITE, RANDOM, true, false},
        {"INPUT LOCK READ, then BINARY: writing alone", LOCK_READ, BINARY, false, true},
    };
    for (const Case& c : cases) {
        spit("s", BYTES);
        open_file(text("s"), INPUT, 0, c.first_lock, 1, 0, 0);
        ASSERT_EQ(error(), 0) << c.what;
        open_file(text("s"), c.second_mode, 0, 0, 2, 8, c.second_mode == RANDOM);
        ASSERT_EQ(error(), 0) << c.what;
        char bytes[8] = {};
        get_variable(2, 1, 1, bytes, 2);
        EXPECT_EQ(error(), c.get_works ? 0 : 75) << c.what << ": GET";
        put_variable(2, 1, 1, "XY", 2);
        EXPECT_EQ(error(), c.put_works ? 0 : 75) << c.what << ": PUT";
        close_file(0, 0);
    }
    // Denied both ways, it is not opened at all.
    spit("s", BYTES);
    open_file(text("s"), BINARY, 0, LOCK_READ_WRITE, 1, 0, 0);
    open_file(text("s"), BINARY, 0, 0, 2, 0, 0);
    EXPECT_EQ(error(), 70);
    EXPECT_EQ(file_number_record(2), -1);
}

TEST_F(Locks, ABinaryOpenFallsBackAgainstAnotherProgramsSharingMode) {
    spit("s", BYTES);
    OtherProgram reader([](OtherProgram& me) {
        open_file(text("s"), INPUT, 0, LOCK_WRITE, 1, 0, 0);
        me.tell(char(pending_error.load() ? 2 : 1));
        me.hear();
        return 0;
    });
    ASSERT_EQ(reader.hear(), 1);
    open_as("s", BINARY, 1);
    ASSERT_EQ(error(), 0);
    char two[2] = {};
    get_variable(1, 1, 1, two, 2);
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(std::string(two, 2), "ab");
    put_variable(1, 1, 1, "XY", 2);
    EXPECT_EQ(error(), 75);
    reader.tell();
    EXPECT_EQ(reader.finish(), 0);
}

TEST_F(Locks, OfTwoOpenersThatRaceOneWins) {
    // Both wait on their pipe, are let go together, and report.
    const struct {
        const char* what;
        int32_t mode, lock;
    } races[] = {{"APPEND LOCK WRITE", APPEND, LOCK_WRITE},
                 {"BINARY LOCK READ WRITE", BINARY, LOCK_READ_WRITE},
                 {"OUTPUT LOCK READ WRITE", OUTPUT, LOCK_READ_WRITE}};
    // The start is a word in shared memory that both spin on, so that
    // they leave within a moment of each other.
    auto* start = static_cast<std::atomic<int>*>(
        mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(start, MAP_FAILED);
    for (const auto& race : races) {
        int wins[3] = {};
        for (int run = 0; run < 34; ++run) {
            start->store(0);
            std::vector<std::unique_ptr<OtherProgram>> openers;
            for (int k = 0; k < 2; ++k) {
                openers.push_back(std::make_unique<OtherProgram>([&](OtherProgram& me) {
                    me.tell();
                    while (start->load() == 0) {
                    }
                    open_file(text("race"), race.mode, 0, race.lock, 1, 0, 0);
                    me.tell(char(pending_error.load() == 0 ? 'w' : pending_error.load() == 70 ? 'r' : 'x'));
                    me.hear();  // the winner holds the file until both have tried
                    return 0;
                }));
            }
            for (auto& o : openers) o->hear();
            start->store(1);
            int won = 0;
            for (auto& o : openers) {
                char c = o->hear();
                EXPECT_TRUE(c == 'w' || c == 'r') << race.what << ": " << int(c);
                won += c == 'w';
            }
            for (auto& o : openers) o->tell();
            for (auto& o : openers) o->finish();
            ++wins[won];
        }
        EXPECT_EQ(wins[1], 34) << race.what << ": none won " << wins[0] << " times, both " << wins[2];
    }
    munmap(start, sizeof(std::atomic<int>));
}

}  // namespace
