// OPEN, CLOSE, FREEFILE, LOCK and UNLOCK on real files.
#include <sys/wait.h>

#include "files_fixture.h"

namespace {

using Open = FilesTest;

// INPUT on a missing name fails with 53 and creates nothing. OUTPUT creates the file and APPEND
// adds to its end. A last argument of 1 to print_to_file ends the line with CR LF.
TEST_F(Open, CreationRulesOfTheSequentialModes) {
    open_as("x", INPUT, 1);
    EXPECT_EQ(error(), 53);
    EXPECT_EQ(access("x", F_OK), -1) << "INPUT must not create";

    open_as("x", OUTPUT, 1);
    EXPECT_EQ(error(), 0);
    print_to_file(1, text("hello"), 0, 0, 1);
    close_file(1, 1);
    EXPECT_EQ(slurp("x"), "hello\r\n");

    open_as("x", APPEND, 1);
    print_to_file(1, text("more"), 0, 0, 1);
    close_file(1, 1);
    EXPECT_EQ(slurp("x"), "hello\r\nmore\r\n");

    open_as("x", OUTPUT, 1);
    close_file(1, 1);
    EXPECT_EQ(slurp("x"), "") << "OUTPUT truncates";
}

// Each row gives OPEN's arguments and the error expected. A failed OPEN must leave number 1 free,
// and no row may create "a".
TEST_F(Open, ErrorsOfTheStatement) {
    struct Case {
        const char* what;
        int32_t mode, n;
        int64_t len;
        const char* name;
        int32_t error;
    } cases[] = {
        {"number 0", OUTPUT, 0, -1, "a", 52},
        {"negative number", OUTPUT, -3, -1, "a", 52},
        {"LEN 0", RANDOM, 1, 0, "a", 5},
        {"LEN -2", RANDOM, 1, -2, "a", 5},
        {"missing folder", OUTPUT, 1, -1, "nowhere/a", 76},
        {"missing file", INPUT, 1, -1, "missing", 53},
        {"a folder", BINARY, 1, -1, ".", 70},
        {"zero byte in the name", OUTPUT, 1, -1, "a<zero>b", 64},
        {"serial port, bad options", RANDOM, 1, -1, "COM1:9600,Q", 64},
        {"serial port zero", RANDOM, 1, -1, "COM0:", 64},
        {"serial port, well formed", RANDOM, 1, -1, "com2:9600,N,8,1,RS", 68},
    };
    for (const Case& c : cases) {
        std::string name = c.name;
        // A C string literal would end at the zero byte, so the marker is replaced inside the
        // std::string, which keeps that byte.
        if (size_t at = name.find("<zero>"); at != std::string::npos) name.replace(at, 6, std::string(1, '\0'));
        // The last argument says whether a LEN clause is present; a len of -1 stands for none.
        open_file(text(name), c.mode, 0, 0, c.n, c.len, c.len != -1);
        EXPECT_EQ(error(), c.error) << c.what;
        EXPECT_EQ(free_file_number(), 1) << c.what << ": a failed OPEN leaves the number free";
    }
    EXPECT_EQ(access("a", F_OK), -1);
}

// The second OPEN on number 1 fails with 55 without creating "b". Closing the unused number 7, or
// calling close_file with 0, raises no error.
TEST_F(Open, AlreadyOpenAndCloseOfUnusedNumbers) {
    open_as("a", OUTPUT, 1);
    open_as("b", OUTPUT, 1);
    EXPECT_EQ(error(), 55);
    EXPECT_EQ(access("b", F_OK), -1);
    close_file(7, 1);
    close_file(0, 1);
    EXPECT_EQ(error(), 0);
}

// FILEATTR(n, 1) names the mode OPEN gave; (n, 2) a handle of the system
// (one for each open number); other attributes and unused numbers fail.
TEST_F(Open, FileAttributesNameTheMode) {
    // Each mode is paired with its expected FILEATTR(n, 1) value.
    const struct {
        int32_t mode;
        int64_t attribute;
    } cases[] = {{OUTPUT, 2}, {APPEND, 8}, {INPUT, 1}, {RANDOM, 4}, {BINARY, 32}};
    for (const auto& c : cases) {
        open_as("f.dat", c.mode, 3);
        EXPECT_EQ(file_attribute(3, 1), c.attribute) << c.mode;
        EXPECT_GE(file_attribute(3, 2), 0) << c.mode;
        // file_attribute reports through pending_error, so that is read here; exchange(0) below
        // also clears it for the next check.
        EXPECT_EQ(pending_error.load(), 0) << c.mode;
        close_file(3, 1);
    }
    open_as("f.dat", INPUT, 1);
    open_as("g.dat", OUTPUT, 2);
    // Two open numbers get different handles.
    EXPECT_NE(file_attribute(1, 2), file_attribute(2, 2));
    file_attribute(1, 3);
    EXPECT_EQ(pending_error.exchange(0), 5);
    file_attribute(9, 1);
    EXPECT_EQ(pending_error.exchange(0), 52);
}

// FREEFILE gives the lowest unused number, which is 2 while 1 and 3 are open. close_file(0, 0)
// closes all of them, bringing it back to 1.
TEST_F(Open, FreeFileFindsTheLowestGap) {
    EXPECT_EQ(free_file_number(), 1);
    open_as("a", OUTPUT, 1);
    open_as("b", OUTPUT, 3);
    EXPECT_EQ(free_file_number(), 2);
    open_as("c", OUTPUT, 2);
    EXPECT_EQ(free_file_number(), 4);
    close_file(0, 0);
    EXPECT_EQ(free_file_number(), 1);
    open_as("d", OUTPUT, 2000000000);
    EXPECT_EQ(error(), 0) << "a large number does not need a table that large";
    // With a last argument of 0 no line end is written, so the file holds exactly "far".
    print_to_file(2000000000, text("far"), 0, 0, 0);
    close_file(0, 0);
    EXPECT_EQ(slurp("d"), "far");
}

// The old form takes the mode as a string. A single letter in either case, or the word "append",
// opens the file; "Q" and "" fail with 54. Closing after a failed open is harmless here.
TEST_F(Open, OldSyntaxModes) {
    struct Case {
        const char* mode;
        int32_t error;
    } cases[] = {{"A", 0}, {"a", 0}, {"append", 0}, {"O", 0}, {"r", 0}, {"B", 0}, {"I", 0}, {"Q", 54}, {"", 54}};
    for (const Case& c : cases) {
        spit("f", "base");
        open_file_old(text(c.mode), 1, text("f"), 0, 0);
        EXPECT_EQ(error(), c.error) << c.mode;
        close_file(1, 1);
    }
    spit("f", "base");
    open_file_old(text("a"), 1, text("f"), 0, 0);
    print_to_file(1, text("+"), 0, 0, 0);
    close_file(1, 1);
    EXPECT_EQ(slurp("f"), "base+") << "\"a\" appends";
    // The fourth argument is the record length that field_start then reports.
    open_file_old(text("R"), 1, text("f"), 20, 1);
    EXPECT_EQ(field_start(1), 20);
}

// field_start reports the record length: 128 with no LEN, the same with -1, and 7 when given.
TEST_F(Open, RandomRecordLengths) {
    open_as("r", RANDOM, 1);
    EXPECT_EQ(field_start(1), 128);
    open_as("s", RANDOM, 2, -1);
    EXPECT_EQ(field_start(2), 128) << "LEN = -1 is the default";
    open_as("t", RANDOM, 3, 7);
    EXPECT_EQ(field_start(3), 7);
}

TEST_F(Open, ReadOnlyFileOpensForReadingOnly) {
    spit("ro", "abc");
    chmod("ro", 0444);
    if (geteuid() == 0) {
        // Permissions do not bind root; a read-only mount would. Check the
        // fallback through access that the ACCESS clause narrows instead.
        open_as("ro", BINARY, 1, -1, 2);
    } else {
        open_as("ro", BINARY, 1);
    }
    EXPECT_EQ(error(), 0);
    char c[3];
    // Reads three bytes at position 1; the PUT that follows on the read-only file fails with 75.
    get_variable(1, 1, 1, c, 3);
    EXPECT_EQ(std::string(c, 3), "abc");
    put_variable(1, 1, 1, "x", 1);
    EXPECT_EQ(error(), 75);
}

TEST_F(Open, FilesTheUserMayOnlyReadOrOnlyWrite) {
    // RANDOM and BINARY fall back to the one access the file allows; the
    // other modes, and an ACCESS clause, do not.
    std::string report = as_ordinary_user([] {
        spit("ro", "abc");
        chmod("ro", 0444);
        spit("wo", "xyz");
        chmod("wo", 0222);
        std::string out;
        auto note = [&out](const std::string& what, int32_t value) {
            out += what + " " + std::to_string(value) + "\n";
        };
        // Records pending_error after each OPEN and clears it, so one failure cannot leak into the
        // next line of the report.
        auto opened = [&](const char* name, int32_t mode, int32_t access) {
            open_file(text(name), mode, access, 0, 1, 0, 0);
            note(std::string("open ") + name + " mode " + std::to_string(mode) + " access " + std::to_string(access),
                 pending_error.exchange(0));
        };
        // Four zeroed bytes leave a terminator after the three bytes read, so bytes can be printed
        // as a string.
        char bytes[4] = {};
        opened("ro", BINARY, 0);
        get_variable(1, 1, 1, bytes, 3);
        out += std::string("get ") + bytes + "\n";
        put_variable(1, 1, 1, "!", 1);
        note("put", pending_error.exchange(0));
        close_file(1, 1);
        opened("ro", RANDOM, 0);
        close_file(1, 1);
        opened("ro", INPUT, 0);
        close_file(1, 1);
        // OUTPUT and APPEND fail with 70 on the read-only file, as does BINARY with an ACCESS
        // clause, so nothing is left open to close.
        opened("ro", OUTPUT, 0);
        opened("ro", APPEND, 0);
        opened("ro", BINARY, 1);  // ACCESS READ WRITE
        // The write-only file opens in BINARY: PUT at position 1 works and GET fails with 75.
        opened("wo", BINARY, 0);
        put_variable(1, 1, 1, "!", 1);
        note("put", pending_error.exchange(0));
        get_variable(1, 1, 1, bytes, 1);
        note("get", pending_error.exchange(0));
        close_file(1, 1);
        // INPUT fails with 70, while APPEND opens and writes "+" at the end.
        opened("wo", INPUT, 0);
        opened("wo", APPEND, 0);
        print_to_file(1, text("+"), 0, 0, 0);
        close_file(1, 1);
        out += "ro holds " + slurp("ro") + "\n";
        // wo is made readable so slurp can show "!yz+": the PUT overwrote the first byte and
        // APPEND added at the end.
        chmod("wo", 0644);
        out += "wo holds " + slurp("wo") + "\n";
        return out;
    });
    EXPECT_EQ(report,
              "open ro mode 2 access 0 0\n"
              "get abc\n"
              "put 75\n"
              "open ro mode 1 access 0 0\n"
              "open ro mode 3 access 0 0\n"
              "open ro mode 4 access 0 70\n"
              "open ro mode 5 access 0 70\n"
              "open ro mode 2 access 1 70\n"
              "open wo mode 2 access 0 0\n"
              "put 0\n"
              "get 75\n"
              "open wo mode 3 access 0 70\n"
              "open wo mode 5 access 0 0\n"
              "ro holds abc\n"
              "wo holds !yz+\n");
}

// A Ctrl-Z as the first byte makes EOF true (-1) at once, even though bytes follow. A plain file
// is not at its end, and an empty one is.
TEST_F(Open, InputFileStartingWithCtrlZIsAtItsEnd) {
    spit("z", "\x1a" "abc");
    open_as("z", INPUT, 1);
    EXPECT_EQ(end_of_file(1), -1);
    spit("n", "abc");
    open_as("n", INPUT, 2);
    EXPECT_EQ(end_of_file(2), 0);
    spit("e", "");
    open_as("e", INPUT, 3);
    EXPECT_EQ(end_of_file(3), -1);
}

// Each row opens "s" on number 1, then on number 2 from the same program, each with its lock
// clause, and expects the second OPEN's error.
TEST_F(Open, SharingModesBetweenNumbersOfOneProgram) {
    struct Case {
        int32_t first_mode, first_lock, second_mode, second_lock, error;
    } cases[] = {
        {BINARY, LOCK_READ_WRITE, INPUT, 0, 70},
        {BINARY, LOCK_WRITE, INPUT, 0, 0},
        {BINARY, LOCK_WRITE, APPEND, 0, 70},
        {BINARY, LOCK_READ, OUTPUT, 0, 0},   // readers are denied; OUTPUT only writes
        {BINARY, LOCK_READ, INPUT, 0, 70},
        {INPUT, 0, BINARY, LOCK_READ, 70},   // the second denies what the first has
        {INPUT, 0, BINARY, LOCK_WRITE, 0},
        {BINARY, LOCK_SHARED, BINARY, LOCK_SHARED, 0},
        {BINARY, 0, BINARY, 0, 0},
    };
    for (const Case& c : cases) {
        spit("s", "data");
        open_file(text("s"), c.first_mode, 0, c.first_lock, 1, 0, 0);
        ASSERT_EQ(error(), 0);
        open_file(text("s"), c.second_mode, 0, c.second_lock, 2, 0, 0);
        EXPECT_EQ(error(), c.error) << c.first_mode << "/" << c.first_lock << " then " << c.second_mode << "/"
                                     << c.second_lock;
        // Closes both numbers so each row starts with none open.
        close_file(0, 0);
    }
}

// With a record length of 10, an unused number gives 52. With a last argument of 3, a 0 in either
// bound gives 5.
TEST_F(Open, LockRangesAndTheirErrors) {
    open_as("r", RANDOM, 1, 10);
    lock_file_range(2, 1, 1, 3);
    EXPECT_EQ(error(), 52);
    lock_file_range(1, 0, 1, 3);
    EXPECT_EQ(error(), 5);
    lock_file_range(1, 1, 0, 3);
    EXPECT_EQ(error(), 5);
    // Records 2 to 3 are now held by number 1.
    lock_file_range(1, 2, 3, 3);
    EXPECT_EQ(error(), 0);
    // A second number on the same file is another opener: records 3 to 4
    // overlap, record 1 does not.
    open_as("r", RANDOM, 2, 10);
    lock_file_range(2, 3, 4, 3);
    EXPECT_EQ(error(), 70);
    // With a last argument of 1, the 0 end raises nothing here, and record 1 lies outside 2 to 3.
    lock_file_range(2, 1, 0, 1);
    EXPECT_EQ(error(), 0);
    unlock_file_range(1, 2, 3, 3);
    // After number 1 unlocks 2 to 3, number 2 can take 3 to 4.
    lock_file_range(2, 3, 4, 3);
    EXPECT_EQ(error(), 0);
}

TEST_F(Open, LockOfAnInputFileKeepsOtherLockersOut) {
    // As for every mode: another opener's LOCK of the file fails while the
    // lock is held, whatever its mode, and works after UNLOCK.
    for (int32_t other : {INPUT, BINARY, RANDOM}) {
        spit("in", "line\r\n");
        open_as("in", INPUT, 1);
        // Zero bounds with a last argument of 0 lock the whole file, as the loop's later attempts
        // show.
        lock_file_range(1, 0, 0, 0);
        ASSERT_EQ(error(), 0);
        open_file(text("in"), other, 0, 0, 2, 0, 0);
        // This fails with 70 whatever mode number 2 was opened in.
        lock_file_range(2, 0, 0, 0);
        EXPECT_EQ(error(), 70) << other;
        unlock_file_range(1, 0, 0, 0);
        lock_file_range(2, 0, 0, 0);
        EXPECT_EQ(error(), 0) << other;
        // #2's lock keeps #1 from reading until it goes.
        BasicString* line = string_new(0, 0);
        line_input(1, line);
        EXPECT_EQ(error(), 70) << other;
        EXPECT_EQ(value_of(line), "") << other;
        unlock_file_range(2, 0, 0, 0);
        line_input(1, line);
        EXPECT_EQ(error(), 0) << other;
        EXPECT_EQ(value_of(line), "line") << other;
        EXPECT_EQ(end_of_file(1), -1) << other;
        close_file(0, 0);
    }
}


// Runs in a child process through in_child; the error left by OPEN is the result the parent
// compares.
int child_open() {
    open_file(text("shared"), INPUT, 0, 0, 9, 0, 0);
    return pending_error.load();
}

// A failed open returns 100 plus its error, so it is not mistaken for a failed lock. The lock
// covers bytes 5 to 8.
int child_lock() {
    open_file(text("shared"), BINARY, 0, LOCK_SHARED, 9, 0, 0);
    if (pending_error.load()) return 100 + pending_error.load();
    lock_file_range(9, 5, 8, 3);
    return pending_error.load();
}

// The parent's LOCK READ WRITE keeps the child's INPUT open out with 70 until the parent closes.
// Next, a shared open with bytes 1 to 6 locked keeps out the child's lock of 5 to 8 until the
// parent unlocks.
TEST_F(Open, SharingAndLocksHoldBetweenProcesses) {
    spit("shared", "0123456789");
    open_file(text("shared"), BINARY, 0, LOCK_READ_WRITE, 1, 0, 0);
    ASSERT_EQ(error(), 0);
    EXPECT_EQ(in_child(child_open), 70);
    close_file(1, 1);
    EXPECT_EQ(in_child(child_open), 0);

    open_file(text("shared"), BINARY, 0, LOCK_SHARED, 1, 0, 0);
    lock_file_range(1, 1, 6, 3);
    ASSERT_EQ(error(), 0);
    EXPECT_EQ(in_child(child_lock), 70) << "bytes 5 to 6 overlap";
    unlock_file_range(1, 1, 6, 3);
    EXPECT_EQ(in_child(child_lock), 0);
}

// After close_all_files, each file holds its one CR LF line and every number is free again.
TEST_F(Open, EndClosesEveryFileAndKeepsTheirOutput) {
    for (int n = 1; n <= 5; ++n) open_as("f" + std::to_string(n), OUTPUT, n);
    for (int n = 1; n <= 5; ++n) print_to_file(n, text("line " + std::to_string(n)), 0, 0, 1);
    close_all_files();
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(slurp("f" + std::to_string(n)), "line " + std::to_string(n) + "\r\n");
    EXPECT_EQ(free_file_number(), 1);
}

}  // namespace
