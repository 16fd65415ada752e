// Nothing lost: random writes through every mode, with random SEEKs and
// reads between them, against a byte model of the file; then the file on
// disk after CLOSE, and the same bytes read back after a reopen.
#include <algorithm>
#include <random>
#include <vector>

#include "files_fixture.h"
#include "runtime/values/string_functions.h"

namespace {

using RoundTrip = FilesTest;

// Fills n bytes with values 0 to 255. With text_only, bytes 13, 10 and 26 become 'x': LINE INPUT
// ends a line at CR or LF, and byte 26 ends the data, so a line holding any of them would not read
// back whole.
std::string random_bytes(std::mt19937_64& random, size_t n, bool text_only) {
    std::string s(n, ' ');
    for (char& c : s) {
        c = char(random() % 256);
        if (text_only && (c == 13 || c == 10 || c == 26)) c = 'x';
    }
    return s;
}

// Mirrors a write at 0-based offset at. The model grows with zero bytes first, so a gap left by
// writing past the end reads as zeros. For example, a 10-byte model given 3 bytes at 20 becomes 23
// bytes, with bytes 10 to 19 zero.
void write_model(std::string& model, size_t at, const std::string& bytes) {
    if (model.size() < at + bytes.size()) model.resize(at + bytes.size(), '\0');
    model.replace(at, bytes.size(), bytes);
}

TEST_F(RoundTrip, BinaryWithTwoNumbersOnOneFile) {
    std::mt19937_64 random(7);
    std::string model;
    open_as("b", BINARY, 1);
    // Both numbers share the one model, so a write through either must show through the other.
    open_as("b", BINARY, 2);  // a second opener on the same file
    for (int step = 0; step < 4000; ++step) {
        int what = int(random() % 5);
        int n = 1 + int(random() % 2);
        size_t at = random() % 200000;
        // In seven steps of eight, random() % 8 is non-zero and a length is 1 to 300. In the rest
        // it is 1 to 70000, giving long runs far past the end as well as short ones.
        size_t length = 1 + random() % (random() % 8 ? 300 : 70000);
        if (what <= 1) {
            std::string bytes = random_bytes(random, length, false);
            // BASIC positions are 1-based, so 0-based offset at is position at + 1.
            put_variable(n, int64_t(at) + 1, 1, bytes.data(), int64_t(bytes.size()));
            write_model(model, at, bytes);
        } else if (what == 2) {
            seek_to(n, int64_t(at) + 1);
            std::string bytes = random_bytes(random, length, false);
            // A PUT with no position writes where the SEEK left it and moves past the bytes. At
            // offset 5 with 3 bytes, the next position is 9.
            put_variable(n, 0, 0, bytes.data(), int64_t(bytes.size()));
            write_model(model, at, bytes);
            ASSERT_EQ(seek_position(n), int64_t(at + length) + 1);
        } else {
            std::string got(length, '?');
            get_variable(n, int64_t(at) + 1, 1, got.data(), int64_t(length));
            // A read past the model's end expects zeros for the missing bytes, hence the padding
            // to length.
            std::string expected = at < model.size() ? model.substr(at, length) : std::string();
            expected.resize(length, '\0');
            ASSERT_TRUE(got == expected) << "step " << step << ": first difference at byte "
                                         << std::mismatch(got.begin(), got.end(), expected.begin()).first - got.begin();
            // EOF is -1 only when the read ran beyond the last byte; a read that ends exactly at
            // the end still gives 0.
            ASSERT_EQ(end_of_file(n), at + length > model.size() ? -1 : 0);
        }
        ASSERT_EQ(error(), 0);
        if (step % 500 == 0) {
            // LOF through the other number, 3 - n, must already count bytes written through n.
            ASSERT_EQ(length_of_file(3 - n), int64_t(model.size()));
        }
    }
    close_file(0, 0);
    ASSERT_TRUE(slurp("b") == model);
    // Reopened, the same bytes come back through GET: at random places,
    // after SEEKs, and in a run of GETs without a position.
    open_as("b", BINARY, 1);
    ASSERT_EQ(length_of_file(1), int64_t(model.size()));
    for (int step = 0; step < 1000; ++step) {
        // The model is never empty here, because 4000 steps always include writes.
        size_t at = random() % model.size();
        size_t length = 1 + random() % (random() % 8 ? 300 : 70000);
        std::string got(length, '?');
        if (step % 2) {
            get_variable(1, int64_t(at) + 1, 1, got.data(), int64_t(length));
        } else {
            seek_to(1, int64_t(at) + 1);
            get_variable(1, 0, 0, got.data(), int64_t(length));
        }
        std::string expected = model.substr(at, length);
        expected.resize(length, '\0');
        ASSERT_TRUE(got == expected) << "reopened, step " << step;
        ASSERT_EQ(end_of_file(1), at + length > model.size() ? -1 : 0) << "reopened, step " << step;
    }
    // Reads the whole file in pieces with no position. The last piece may run past the end, so the
    // result is cut back to the model's size before the compare.
    seek_to(1, 1);
    std::string all;
    while (all.size() < model.size()) {
        std::string piece(1 + random() % 5000, '?');
        get_variable(1, 0, 0, piece.data(), int64_t(piece.size()));
        all += piece;
    }
    all.resize(model.size());
    ASSERT_TRUE(all == model);
    EXPECT_EQ(error(), 0);
    close_file(1, 1);
}

// Each round uses a new record length of 1 to 200 and a new file. The bound string whole is the
// record buffer: LSET fills it before PUT, and GET fills it back.
TEST_F(RoundTrip, RandomRecordsThroughFields) {
    std::mt19937_64 random(11);
    for (int round = 0; round < 5; ++round) {
        int64_t length = 1 + int64_t(random() % 200);
        std::string model;
        std::string name = "r" + std::to_string(round);
        open_as(name, RANDOM, 1, length);
        BasicString* whole = string_new(0, 0);
        field_start(1);
        field_item(whole, length);
        for (int step = 0; step < 500; ++step) {
            // Records 1 to 300 leave holes between written ones, and these must read as zeros.
            int64_t record = 1 + int64_t(random() % 300);
            std::string bytes = random_bytes(random, size_t(length), false);
            if (random() % 3) {
                string_lset(whole, text(bytes));
                put_record(1, record, 1);
                write_model(model, size_t((record - 1) * length), bytes);
            } else {
                get_record(1, record, 1);
                // Record r starts at (r - 1) * length. With length 10, record 3 is bytes 20 to 29.
                std::string expected = model.size() > size_t((record - 1) * length)
                                           ? model.substr(size_t((record - 1) * length), size_t(length))
                                           : std::string();
                expected.resize(size_t(length), '\0');
                ASSERT_EQ(value_of(whole), expected);
            }
            ASSERT_EQ(error(), 0);
        }
        close_file(1, 1);
        ASSERT_EQ(slurp(name), model);
        // Reopened, every record reads back through a bound string.
        open_as(name, RANDOM, 1, length);
        field_start(1);
        field_item(whole, length);
        // Each GET with no record number takes the next record. Every write is a whole record, so
        // the model's size is a multiple of length and the loop reads every record.
        for (int64_t r = 1; r * length <= int64_t(model.size()); ++r) {
            get_record(1, 0, 0);
            ASSERT_EQ(value_of(whole), model.substr(size_t((r - 1) * length), size_t(length)));
        }
        close_file(1, 1);
    }
}

TEST_F(RoundTrip, LinesThroughOutputAppendAndInput) {
    std::mt19937_64 random(13);
    std::vector<std::string> lines;
    for (int round = 0; round < 4; ++round) {
        // Only round 0 truncates with OUTPUT; three APPEND rounds add to it, 12000 lines in all.
        open_as("t", round == 0 ? OUTPUT : APPEND, 1);
        for (int i = 0; i < 3000; ++i) {
            // Most lines are under 100 bytes; one in fifty may be up to 4999.
            lines.push_back(random_bytes(random, random() % (random() % 50 ? 100 : 5000), true));
            print_to_file(1, text(lines.back()), 0, 0, 1);
        }
        close_file(1, 1);
    }
    open_as("t", INPUT, 1);
    BasicString* v = string_new(0, 0);
    size_t count = 0;
    while (!end_of_file(1)) {
        line_input(1, v);
        ASSERT_EQ(error(), 0);
        ASSERT_LT(count, lines.size());
        ASSERT_EQ(value_of(v), lines[count]) << "line " << count;
        ++count;
    }
    EXPECT_EQ(count, lines.size());
    // LOC and SEEK back to a line's start read it again.
    seek_to(1, 1);
    line_input(1, v);
    EXPECT_EQ(value_of(v), lines[0]);
    // The first line starts at position 1 and ends with CR LF, so the next position is its length
    // + 3. For "abc" that is 6.
    EXPECT_EQ(seek_position(1), int64_t(lines[0].size()) + 3);
    // SEEK to random lines' starts, each followed by a few lines in a row.
    std::vector<int64_t> starts;
    int64_t at = 1;
    for (const std::string& line : lines) {
        starts.push_back(at);
        // Each line takes its bytes plus the two bytes of CR LF.
        at += int64_t(line.size()) + 2;
    }
    for (int jump = 0; jump < 300; ++jump) {
        size_t first = random() % lines.size();
        seek_to(1, starts[first]);
        ASSERT_EQ(seek_position(1), starts[first]);
        for (size_t i = first; i < first + 3 && i < lines.size(); ++i) {
            // Lines remain after each of these, so EOF must still be 0 before every read.
            ASSERT_EQ(end_of_file(1), 0) << "line " << i;
            line_input(1, v);
            ASSERT_EQ(value_of(v), lines[i]) << "after SEEK to line " << first;
        }
        ASSERT_EQ(error(), 0);
    }
    seek_to(1, starts.back());
    line_input(1, v);
    EXPECT_EQ(value_of(v), lines.back());
    // Reading the last line leaves nothing, so EOF turns -1 at once.
    EXPECT_EQ(end_of_file(1), -1);
}

}  // namespace
