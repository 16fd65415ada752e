// Output reaches the system in the statement that writes it: a refused
// write fails that statement, another program sees each finished
// statement's bytes, a kill loses none of them, and programs appending to
// one file interleave whole lines.
#include <pty.h>
#include <sys/resource.h>

#include <filesystem>
#include <random>
#include <set>

#include "files_fixture.h"

namespace {

using Writes = FilesTest;

std::string numbered_line(int i) { return "line " + std::to_string(i) + " of the log"; }

// A record of 32 bytes that tells its number.
std::string numbered_record(int i) {
    std::string r = "record " + std::to_string(i);
    r.resize(32, '.');
    return r;
}

// Runs body in a child whose files may grow to limit bytes, with the
// signal for passing it ignored; what body returns.
std::string with_size_limit(rlim_t limit, const std::function<std::string()>& body) {
    OtherProgram other([&](OtherProgram& me) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit r{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &r) != 0) return 1;
        me.send(body());
        return 0;
    });
    return other.receive();
}

TEST_F(Writes, RefusedWritesFailTheirOwnStatement) {
    // A full device: the PRINT # itself fails, and so does a PUT.
    open_as("/dev/full", OUTPUT, 1);
    ASSERT_EQ(error(), 0);
    print_to_file(1, text("x"), 0, 0, 1);
    EXPECT_EQ(error(), 75) << "PRINT # to a full device";
    open_as("/dev/full", BINARY, 2);
    int16_t value = 7;
    put_variable(2, 0, 0, &value, 2);
    EXPECT_EQ(error(), 75) << "PUT to a full device";
    close_file(0, 0);
    EXPECT_EQ(error(), 0) << "nothing is left over for CLOSE";

    // A terminal whose other side has gone: an I/O error.
    std::string report = with_size_limit(RLIM_INFINITY, [] {
        signal(SIGHUP, SIG_IGN);
        int master = -1, slave = -1;
        char name[64] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return std::string("no terminal");
        open_as(name, OUTPUT, 1);
        int32_t opened = pending_error.exchange(0);
        close(slave);
        close(master);
        print_to_file(1, text("lost"), 0, 0, 1);
        return std::to_string(opened) + " " + std::to_string(pending_error.load());
    });
    EXPECT_EQ(report, "0 75") << "OPEN, then PRINT # to a hung-up terminal";
}

TEST_F(Writes, AFileGrownToItsLimitFailsTheStatementThatCrossesIt) {
    // Lines of 100 bytes and a limit of 100 KB: every PRINT # that reports
    // success has its line in the file, and the first that cannot fails.
    const rlim_t limit = 100 * 1024;
    std::string report = with_size_limit(limit, [] {
        open_as("limited", OUTPUT, 1);
        std::string line(98, 'x');
        int written = 0;
        for (; written < 5000; ++written) {
            print_to_file(1, text(line), 0, 0, 1);
            if (pending_error.load()) break;
        }
        return std::to_string(written) + " " + std::to_string(pending_error.exchange(0));
    });
    int written = 0, code = 0;
    ASSERT_EQ(std::sscanf(report.c_str(), "%d %d", &written, &code), 2) << report;
    EXPECT_EQ(code, 75);
    EXPECT_EQ(written, int(limit / 100)) << "statements that reported success";
    EXPECT_GE(slurp("limited").size(), size_t(written) * 100);

    // A PUT far beyond the limit fails at once; the file stays usable.
    report = with_size_limit(limit, [] {
        open_as("records", RANDOM, 1, 128);
        std::string record(128, 'r');
        put_variable(1, 1, 1, record.data(), 128);
        int32_t first = pending_error.exchange(0);
        put_variable(1, int64_t(1) << 40, 1, record.data(), 128);
        int32_t far = pending_error.exchange(0);
        std::string back(128, '\0');
        get_variable(1, 1, 1, back.data(), 128);
        int32_t after = pending_error.exchange(0);
        close_file(1, 1);
        int32_t closing = pending_error.exchange(0);
        return std::to_string(first) + " " + std::to_string(far) + " " + std::to_string(after) + " " +
               std::to_string(closing) + " " + (back == record ? "same" : "differs");
    });
    EXPECT_EQ(report, "0 75 0 0 same") << "PUT #1, 1; PUT #1, 2^40; GET #1, 1; CLOSE";
}

// What another program finds in the file, through the system alone (a
// child of this process must not use the runtime it inherited, whose
// state is this program's): the size, then every byte.
std::string seen_by_another(const std::string& name) {
    OtherProgram other([&](OtherProgram& me) {
        std::ifstream in(name, std::ios::binary | std::ios::ate);
        std::streamoff size = in.tellg();
        in.seekg(0);
        std::string bytes(size_t(size > 0 ? size : 0), '\0');
        in.read(bytes.data(), std::streamsize(bytes.size()));
        me.send(std::to_string(size) + ":" + bytes);
        return 0;
    });
    return other.receive();
}

TEST_F(Writes, AnotherProgramSeesEachFinishedStatement) {
    struct Case {
        const char* what;
        std::function<void()> open, write_one;
        std::string after_one, after_two;
    } cases[] = {
        {"PRINT #", [] { open_as("seen", OUTPUT, 1); },
         [] { print_to_file(1, text("hello"), 0, 0, 1); }, "hello\r\n", "hello\r\nhello\r\n"},
        {"PRINT # with a comma and a trailing semicolon", [] { open_as("seen", OUTPUT, 1); },
         [] {
             print_to_file(1, text("a"), 0, 1, 0);
             print_to_file(1, text(" 5"), 1, 0, 0);
         },
         "a" + std::string(13, ' ') + " 5 ", "a" + std::string(13, ' ') + " 5 a" + std::string(10, ' ') + " 5 "},
        {"WRITE #", [] { open_as("seen", APPEND, 1); },
         [] {
             print_to_file(1, text("\"w\","), 0, 0, 0);
             print_to_file(1, text("1"), 0, 0, 1);
         },
         "\"w\",1\r\n", "\"w\",1\r\n\"w\",1\r\n"},
        {"PUT of a variable", [] { open_as("seen", BINARY, 1); },
         [] {
             int16_t v = 0x4241;
             put_variable(1, 0, 0, &v, 2);
         },
         "AB", "ABAB"},
        {"PUT of a record", [] { open_as("seen", RANDOM, 1, 4); },
         [] {
             BasicString* s = string_new(0, 0);
             field_start(1);
             field_item(s, 4);
             string_assign(s, text("rec"));
             store_field(s);
             put_record(1, 0, 0);
         },
         "rec ", "rec rec "},
    };
    for (const Case& c : cases) {
        c.open();
        ASSERT_EQ(error(), 0) << c.what;
        c.write_one();
        ASSERT_EQ(error(), 0) << c.what;
        EXPECT_EQ(seen_by_another("seen"), std::to_string(c.after_one.size()) + ":" + c.after_one) << c.what;
        c.write_one();
        EXPECT_EQ(seen_by_another("seen"), std::to_string(c.after_two.size()) + ":" + c.after_two) << c.what;
        close_file(0, 0);
        unlink("seen");
    }
}

// A writer that tells after each finished statement how many it has
// finished is killed at a random moment: the file holds every finished
// statement whole, in order, and at most the beginning of the next.
struct KillCase {
    const char* what;
    std::function<void(int)> write;            // statement i (from 1)
    std::function<std::string(int)> expected;  // its bytes
    std::function<void()> open;
};

void kill_at_random_moments(const KillCase& c, int runs, std::mt19937& random) {
    for (int run = 0; run < runs; ++run) {
        unlink("killed");
        const int target = int(random() % 3000) + 1;
        OtherProgram writer([&](OtherProgram& me) {
            c.open();
            for (int i = 1;; ++i) {
                c.write(i);
                if (pending_error.load()) return 1;
                me.send(std::to_string(i));
            }
        });
        int finished = 0;
        while (finished < target) {
            std::string count = writer.receive();
            if (count.empty()) break;
            finished = std::stoi(count);
        }
        writer.kill_now();
        EXPECT_EQ(writer.finish(), -1) << c.what << ": the writer failed";
        ASSERT_EQ(finished, target) << c.what;
        std::string file = slurp("killed");
        std::string whole;
        int i = 1;
        while (whole.size() + c.expected(i).size() <= file.size()) whole += c.expected(i++);
        ASSERT_EQ(file.compare(0, whole.size(), whole), 0) << c.what << ", run " << run;
        EXPECT_GE(i - 1, finished) << c.what << ": a finished statement is missing";
        std::string rest = file.substr(whole.size());
        EXPECT_EQ(c.expected(i).compare(0, rest.size(), rest), 0) << c.what << ": torn bytes after statement " << i - 1;
    }
}

TEST_F(Writes, AKillKeepsEveryFinishedStatement) {
    std::mt19937 random(23);
    KillCase lines{"PRINT # of numbered lines",
                   [](int i) { print_to_file(1, text(numbered_line(i)), 0, 0, 1); },
                   [](int i) { return numbered_line(i) + "\r\n"; }, [] { open_as("killed", OUTPUT, 1); }};
    KillCase records{"PUT of numbered records",
                     [](int i) {
                         std::string r = numbered_record(i);
                         put_variable(1, i, 1, r.data(), 32);
                     },
                     [](int i) { return numbered_record(i); }, [] { open_as("killed", RANDOM, 1, 32); }};
    kill_at_random_moments(lines, 25, random);
    kill_at_random_moments(records, 25, random);
}

// Two programs append their lines to one file at once.
std::vector<std::string> append_together(bool under_lock, int lines) {
    std::vector<std::unique_ptr<OtherProgram>> writers;
    for (char who : {'a', 'b'}) {
        writers.push_back(std::make_unique<OtherProgram>([=](OtherProgram& me) {
            open_as("together", APPEND, 1);
            if (pending_error.load()) return 1;
            me.tell();
            me.hear();  // both start at once
            for (int i = 1; i <= lines; ++i) {
                if (under_lock) {
                    do {
                        pending_error = 0;
                        lock_file_range(1, 0, 0, 0);
                    } while (pending_error.load() == 70);
                }
                print_to_file(1, text(std::string(1, who) + " " + std::to_string(i)), 0, 0, 1);
                if (under_lock) unlock_file_range(1, 0, 0, 0);
                if (pending_error.load()) return 2;
            }
            return 0;
        }));
    }
    for (auto& w : writers) w->hear();
    for (auto& w : writers) w->tell();
    for (auto& w : writers) EXPECT_EQ(w->finish(), 0);
    std::vector<std::string> got;
    std::istringstream in(slurp("together"));
    for (std::string line; std::getline(in, line);) got.push_back(line);
    return got;
}

TEST_F(Writes, TwoProgramsAppendingLoseNoLine) {
    for (bool under_lock : {false, true}) {
        unlink("together");
        const int LINES = 10000;
        std::vector<std::string> got = append_together(under_lock, LINES);
        EXPECT_EQ(got.size(), size_t(2 * LINES)) << (under_lock ? "with LOCK" : "without LOCK");
        int next[2] = {1, 1};
        for (const std::string& line : got) {
            int who = line[0] == 'a' ? 0 : 1;
            ASSERT_EQ(line, std::string(1, line[0]) + " " + std::to_string(next[who]) + "\r")
                << (under_lock ? "with LOCK" : "without LOCK");
            ++next[who];
        }
    }
}

TEST_F(Writes, AppendingNumbersFollowTheEndOfTheFile) {
    // Two numbers of one program on one file append in turn; after each
    // PRINT #, LOF is the file's size and LOC the 128-byte block its end
    // is in, for either number.
    open_as("log", APPEND, 1);
    open_as("log", APPEND, 2);
    std::string expected;
    for (int i = 1; i <= 40; ++i) {
        int32_t n = i % 2 ? 1 : 2;
        std::string line = std::to_string(n) + ": " + std::string(size_t(i), '*');
        print_to_file(n, text(line), 0, 0, 1);
        expected += line + "\r\n";
        ASSERT_EQ(error(), 0);
        EXPECT_EQ(length_of_file(n), int64_t(expected.size())) << i;
        EXPECT_EQ(file_location(n), int64_t((expected.size() - 1) / 128 + 1)) << i;
    }
    close_file(0, 0);
    EXPECT_EQ(slurp("log"), expected);
}

TEST_F(Writes, OpenWithNoDescriptorLeftIsTooManyFiles) {
    OtherProgram other([](OtherProgram& me) {
        rlimit r{};
        getrlimit(RLIMIT_NOFILE, &r);
        int highest = 0;
        for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
            highest = std::max(highest, std::atoi(e.path().filename().c_str()));
        r.rlim_cur = rlim_t(highest + 4);
        if (setrlimit(RLIMIT_NOFILE, &r) != 0) return 1;
        int32_t n = 1;
        while (n < 10000 && pending_error.load() == 0) open_as("f" + std::to_string(n), OUTPUT, n), ++n;
        me.send(std::to_string(pending_error.load()));
        return 0;
    });
    EXPECT_EQ(other.receive(), "67");
}

}  // namespace
