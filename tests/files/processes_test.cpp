// Two processes on one file: what another process writes or cuts is what a
// positioned GET, a GET after SEEK, LOCK or UNLOCK, and EOF and LOF see.
#include <sys/wait.h>

#include <functional>

#include "files_fixture.h"

namespace {

using Processes = FilesTest;

constexpr int64_t RECORD = 16;

// Record r of "shared" becomes 16 copies of c, written under LOCK and
// UNLOCK through a file number of the child's own.
int rewrite_record(int64_t r, char c) {
    open_file(text("shared"), RANDOM, 0, LOCK_SHARED, 9, RECORD, 1);
    lock_file_range(9, r, 0, 1);
    std::string bytes(RECORD, c);
    put_variable(9, r, 1, bytes.data(), RECORD);
    unlock_file_range(9, r, 0, 1);
    close_file(9, 1);
    return pending_error.load();
}

std::string get_at(int32_t n, int64_t r, int32_t given) {
    char bytes[RECORD] = {};
    get_variable(n, r, given, bytes, RECORD);
    return std::string(bytes, RECORD);
}

TEST_F(Processes, GetSeesARecordAnotherProcessRewrote) {
    // Each case reads before the other process writes, so that the old
    // bytes of record 3 could be at hand, and reads record 3 after it.
    auto from_the_start = [] { return get_at(1, 0, 0); };
    struct Case {
        const char* what;
        std::function<std::string()> before, after;
    } cases[] = {
        {"GET #1, 3", from_the_start, [] { return get_at(1, 3, 1); }},
        {"GET #1, 3 into the record buffer", from_the_start,
         [] {
             BasicString* field = string_new(0, 0);
             field_start(1);
             field_item(field, RECORD);
             get_record(1, 3, 1);
             return value_of(field);
         }},
        {"SEEK #1, 3 then GET #1", from_the_start,
         [] {
             seek_to(1, 3);
             return get_at(1, 0, 0);
         }},
        {"LOCK #1, 3 then GET #1 where the position already is",
         [] {
             seek_to(1, 1);
             get_at(1, 0, 0);
             return get_at(1, 0, 0);  // records 1 and 2 in a row: the position is at 3
         },
         [] {
             lock_file_range(1, 3, 0, 1);
             std::string got = get_at(1, 0, 0);
             unlock_file_range(1, 3, 0, 1);
             return got;
         }},
    };
    char letter = 'b';
    for (const Case& c : cases) {
        spit("shared", std::string(8 * RECORD, 'a'));
        open_file(text("shared"), RANDOM, 0, LOCK_SHARED, 1, RECORD, 1);
        EXPECT_EQ(c.before(), std::string(RECORD, 'a')) << c.what;
        EXPECT_EQ(in_child([letter] { return rewrite_record(3, letter); }), 0) << c.what;
        EXPECT_EQ(c.after(), std::string(RECORD, letter)) << c.what;
        EXPECT_EQ(error(), 0) << c.what;
        close_file(1, 1);
        ++letter;
    }
}

TEST_F(Processes, PollingOneRecordSeesEachChange) {
    spit("shared", std::string(4 * RECORD, '0'));
    open_file(text("shared"), RANDOM, 0, LOCK_SHARED, 1, RECORD, 1);
    for (char c = '1'; c <= '5'; ++c) {
        EXPECT_EQ(in_child([c] { return rewrite_record(1, c); }), 0);
        EXPECT_EQ(get_at(1, 1, 1), std::string(RECORD, c));
    }
    // A BINARY reader of the same bytes.
    open_file(text("shared"), BINARY, 0, LOCK_SHARED, 2, 0, 0);
    char head[4] = {};
    get_variable(2, 1, 1, head, 4);
    EXPECT_EQ(in_child([] { return rewrite_record(1, 'z'); }), 0);
    get_variable(2, 1, 1, head, 4);
    EXPECT_EQ(std::string(head, 4), "zzzz");
}

TEST_F(Processes, InputFileCutByAnotherProcessEndsWhereTheCutIs) {
    const std::string lines = "one\r\ntwo\r\nthree\r\n";
    struct Case {
        uint64_t cut;
        std::vector<std::string> rest;  // the lines LINE INPUT still gives after "one"
    } cases[] = {
        {0, {}}, {5, {}}, {8, {"two"}}, {10, {"two"}}, {12, {"two", "th"}},
    };
    // With no writer, and with one that holds the file open from before.
    for (bool writer : {false, true}) {
        for (const Case& c : cases) {
            std::string what = std::string(writer ? "with a writer, " : "") + "cut at " + std::to_string(c.cut);
            spit("cut", lines);
            if (writer) open_as("cut", APPEND, 2);
            open_as("cut", INPUT, 1);
            BasicString* line = string_new(0, 0);
            line_input(1, line);
            ASSERT_EQ(value_of(line), "one") << what;
            EXPECT_EQ(in_child([&c] { return truncate("cut", off_t(c.cut)); }), 0) << what;
            std::vector<std::string> rest;
            while (!end_of_file(1) && rest.size() < 5) {
                line_input(1, line);
                if (error()) break;
                rest.push_back(value_of(line));
            }
            EXPECT_EQ(rest, c.rest) << what;
            line_input(1, line);
            EXPECT_EQ(error(), 62) << what;
            EXPECT_EQ(value_of(line), "") << what;
            EXPECT_EQ(length_of_file(1), int64_t(c.cut)) << what;
            close_file(0, 0);
        }
    }
}

TEST_F(Processes, ReadsWithoutEofAfterACutFindTheEnd) {
    // LINE INPUT and INPUT # straight after the cut, without EOF or LOF.
    for (bool writer : {false, true}) {
        for (bool whole_lines : {false, true}) {
            spit("cut", "one\r\ntwo\r\nthree\r\n");
            if (writer) open_as("cut", APPEND, 2);
            open_as("cut", INPUT, 1);
            BasicString* line = string_new(0, 0);
            line_input(1, line);
            EXPECT_EQ(in_child([] { return truncate("cut", 5); }), 0);
            if (whole_lines)
                line_input(1, line);
            else
                input_string(1, line);
            EXPECT_EQ(error(), 62) << writer << whole_lines;
            EXPECT_EQ(value_of(line), "") << writer << whole_lines;
            EXPECT_EQ(end_of_file(1), -1);
            close_file(0, 0);
        }
    }
}

TEST_F(Processes, OutputOnAFileAnotherNumberReadsEndsItForTheReader) {
    // The same program: OPEN FOR OUTPUT empties the file under #1.
    spit("cut", "one\r\ntwo\r\nthree\r\n");
    open_as("cut", INPUT, 1);
    BasicString* line = string_new(0, 0);
    line_input(1, line);
    open_as("cut", OUTPUT, 2);
    EXPECT_EQ(end_of_file(1), -1);
    line_input(1, line);
    EXPECT_EQ(error(), 62);
    print_to_file(2, text("new"), 0, 0, 1);
    close_file(2, 1);
    EXPECT_EQ(length_of_file(1), 5);
    EXPECT_EQ(end_of_file(1), -1);
}

}  // namespace
