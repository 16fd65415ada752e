// INPUT and LINE INPUT of console programs: lines of standard input under
// the editor's rules.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>
#include <string>

#include "platform/standard_output.h"
#include "runtime/core/clock.h"
#include "runtime/core/state.h"
#include "runtime/core/traps.h"
#include "runtime/values/basic_string.h"
#include "runtime/window/input.h"
#include "runtime/window/keyboard.h"
#include "runtime/window/timing.h"
#include "tests/screen/fixture.h"

namespace {

std::string text_of(BasicString* s) { return std::string(reinterpret_cast<char*>(s->chars), size_t(s->length)); }

// The input arrives in these pieces; "" stands for a poll that finds
// nothing yet. After the last piece the input has ended.
std::deque<std::string> pieces;
bool terminal = false;
int reads_after_end = 0;

int64_t fake_read(void* buffer, size_t capacity, uint32_t) {
    if (pieces.empty()) {
        ++reads_after_end;
        return 0;
    }
    std::string& next = pieces.front();
    if (next.empty()) {
        pieces.pop_front();
        return -1;
    }
    size_t n = std::min(capacity, next.size());
    std::memcpy(buffer, next.data(), n);
    next.erase(0, n);
    if (next.empty()) pieces.pop_front();
    return int64_t(n);
}
bool fake_terminal() { return terminal; }
const ConsoleInputSource FAKE{fake_read, fake_terminal};

void no_wait(uint32_t) {}

class ConsoleInput : public ::testing::Test {
protected:
    void SetUp() override {
        init_trap_tables();
        keyboard_reset();
        fresh_screen(0);
        auto_display = 0;
        stop_requested = 0;
        pieces.clear();
        terminal = false;
        reads_after_end = 0;
        set_wait_function(no_wait);
        set_console_input(true, &FAKE);
    }
    void TearDown() override {
        set_console_input(false);
        set_wait_function(nullptr);
        keyboard_reset();
    }
    static void feed(std::initializer_list<std::string> list) { pieces.assign(list.begin(), list.end()); }
};

TEST_F(ConsoleInput, NumbersRefusedLineByLineUntilOneFits) {
    struct Case {
        std::string input;
        int32_t type;
        double expected;
        std::string left;  // what the next LINE INPUT gets
    };
    const Case cases[] = {
        {"abc\n12x\n-7\nrest\n", INPUT_INT16, -7, "rest"},
        {"40000\n32767\n", INPUT_INT16, 32767, ""},
        {"1.5\r\nrest\r\n", INPUT_DOUBLE, 1.5, "rest"},
        {"&HFF\n", INPUT_UINT8, 255, ""},
        {"&H100\n&O17\n", INPUT_UINT8, 15, ""},
        {"1.123456789\n2.5\n", INPUT_SINGLE, 2.5, ""},  // nine significant digits
        {"\"5\"\n 6 \n", INPUT_INT32, 6, ""},
        {"1\b\b9\n", INPUT_INT32, 9, ""},                // Backspace as the editor takes it
        {"", INPUT_INT32, 0, ""},                        // no input at all
        {"12", INPUT_INT32, 12, ""},                     // a last line without a line end
        {"x\ny", INPUT_INT32, 0, ""},                    // nothing valid before the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        set_console_input(true, &FAKE);
        pieces.assign({c.input});
        if (c.input.empty()) pieces.clear();
        double stored = -99;
        int64_t raw = -99;
        InputVariable v{c.type, c.type == INPUT_DOUBLE || c.type == INPUT_SINGLE ? nullptr : &raw};
        float single = 0;
        if (c.type == INPUT_DOUBLE) v.address = &stored;
        if (c.type == INPUT_SINGLE) v.address = &single;
        if (v.address == &raw) raw = 0;
        input_variables(&v, 1, 0);
        double got = c.type == INPUT_DOUBLE ? stored
                     : c.type == INPUT_SINGLE ? double(single)
                     : c.type == INPUT_INT16  ? double(int16_t(raw))
                     : c.type == INPUT_UINT8  ? double(uint8_t(raw))
                                              : double(int32_t(raw));
        EXPECT_EQ(got, c.expected);
        BasicString* s = string_new(0, 0);
        line_input(s, 0);
        EXPECT_EQ(text_of(s), c.left);
    }
}

TEST_F(ConsoleInput, SeveralVariablesAndTooManyFields) {
    int32_t a = -1, b = -1;
    BasicString* s = string_new(0, 0);
    InputVariable vars[] = {{INPUT_INT32, &a}, {INPUT_INT32, &b}, {INPUT_STRING, s}};
    feed({"1,2,3,4\n", "", "5, 6 , \"x, y\"\n", "7\n"});
    input_variables(vars, 3, 0);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 6);
    EXPECT_EQ(text_of(s), "x, y");
    input_variables(vars, 3, 0);  // fields left out get 0 and the empty text
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(text_of(s), "");
}

TEST_F(ConsoleInput, LineInputKeepsCommasQuotesAndTheEditorsLimits) {
    BasicString* s = string_new(0, 0);
    std::string long_line(300, 'q');
    // A line that comes in pieces, with polls that find nothing between.
    feed({"a, \"b\"", "", "\tc\x1c\x07\n", long_line + "\n", "x\t\n"});
    line_input(s, 0);
    EXPECT_EQ(text_of(s), "a, \"b\"  c");
    line_input(s, 0);
    EXPECT_EQ(text_of(s), std::string(255, 'q'));
    line_input(s, 0);
    EXPECT_EQ(text_of(s), "x       ");
    for (int i = 0; i < 3; ++i) {  // the end of the input, again and again
        line_input(s, 0);
        EXPECT_EQ(text_of(s), "");
    }
    EXPECT_EQ(reads_after_end, 1);  // the end is remembered, not asked for again
}

TEST_F(ConsoleInput, APageShowsTheLineAsTyped) {
    BasicString* s = string_new(0, 0);
    print("NAME? ");
    feed({"Bob\n"});
    line_input(s, 1);
    EXPECT_EQ(row_text(write_image, 1).substr(0, 10), "NAME? Bob ");
    EXPECT_EQ(write_image->cursor_row, 2);
    EXPECT_EQ(write_image->cursor_column, 1);
}

TEST_F(ConsoleInput, TheConsoleImageGetsTheLineEndOnlyWithoutATerminal) {
    int32_t index = alloc_image(80, 25, 0);
    image_at(index)->is_console = 1;
    ImageRecord* saved = write_image;
    write_image = image_at(index);
    BasicString* s = string_new(0, 0);
    std::string out[3];
    for (int i = 0; i < 3; ++i) {
        terminal = i == 1;
        feed({"typed\n"});
        testing::internal::CaptureStdout();
        print("? ");
        line_input(s, i < 2 ? 1 : 0);  // the third ends with a semicolon
        platform_flush_standard_output();
        out[i] = testing::internal::GetCapturedStdout();
        EXPECT_EQ(text_of(s), "typed");
    }
    write_image = saved;
    free_image_memory(index);
    EXPECT_EQ(out[0], "? \n");  // a pipe: the program's own line end
    EXPECT_EQ(out[1], "? ");    // a terminal has echoed Enter already
    EXPECT_EQ(out[2], "? ");
}

// The windowed editor is the model: fed the same keys and Enter, it keeps
// a valid prefix. A line the console path accepts must be the editor's
// line with the same values stored; a line it refuses must be one the
// editor cut short. Backspace is left out here: the console path applies
// it to the line before the check (as a terminal does), while the editor,
// having refused a key, lets Backspace take the one before it.
TEST_F(ConsoleInput, AgreesWithTheKeyEditorOverRandomLines) {
    std::mt19937 random(16);
    const std::string alphabet = "0123456789.-+eEdD&hHoO, \"a\t";
    const int32_t types[] = {INPUT_INT8, INPUT_UINT16, INPUT_INT32, INPUT_INT64, INPUT_SINGLE, INPUT_DOUBLE};
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string keys;
        size_t length = 1 + random() % 8;
        for (size_t i = 0; i < length; ++i) keys += alphabet[random() % alphabet.size()];
        int32_t count = 1 + int32_t(random() % 2);
        int32_t type[2] = {types[random() % 6], types[random() % 6]};
        std::string visible;
        for (char c : keys) visible += c == '\b' ? std::string("<BS>") : c == '\t' ? std::string("<TAB>") : std::string(1, c);
        SCOPED_TRACE(visible + " / " + std::to_string(type[0]) + "," + std::to_string(type[1]));

        uint64_t console_value[2] = {7, 7}, editor_value[2] = {7, 7};
        InputVariable console_vars[2] = {{type[0], &console_value[0]}, {type[1], &console_value[1]}};
        InputVariable editor_vars[2] = {{type[0], &editor_value[0]}, {type[1], &editor_value[1]}};

        set_console_input(true, &FAKE);
        feed({keys + "\n", "marker\n"});
        input_variables(console_vars, count, 0);
        bool refused = pieces.empty();  // the marker was read as the next try

        set_console_input(false);
        fresh_screen(0);
        for (char c : keys + "\r") {
            key_down(uint8_t(c));
            key_up(uint8_t(c));
        }
        input_variables(editor_vars, count, 0);
        std::string shown = row_text(write_image, 1);
        shown.erase(shown.find_last_not_of(' ') + 1);

        // What the keys make before any check: the editor's line when
        // nothing was refused.
        std::string typed;
        for (char c : keys) {
            if (c == '\b') {
                if (!typed.empty()) typed.pop_back();
            } else if (c == '\t') {
                do typed += ' ';
                while (typed.size() % 8);
            } else {
                typed += c;
            }
        }
        typed.erase(typed.find_last_not_of(' ') == std::string::npos ? 0 : typed.find_last_not_of(' ') + 1);
        if (refused) {
            EXPECT_NE(shown, typed);
        } else {
            ++accepted;
            EXPECT_EQ(shown, typed);
            EXPECT_EQ(console_value[0], editor_value[0]);
            EXPECT_EQ(console_value[1], editor_value[1]);
        }
    }
    EXPECT_GT(accepted, 300);  // the random lines reach both outcomes
}

}  // namespace

namespace {

// INKEY$ and SLEEP of console programs, on a clock that moves 3 ms each
// time it is read.
int64_t fake_now = 0;
int64_t stepping_clock() { return fake_now += 3; }

class ConsoleKeys : public ConsoleInput {
protected:
    void SetUp() override {
        ConsoleInput::SetUp();
        fake_now = 0;
        set_clock_source(stepping_clock);
    }
    void TearDown() override {
        set_clock_source(nullptr);
        ConsoleInput::TearDown();
    }
    static std::string inkey() { return text_of(basic_inkey()); }
};

TEST_F(ConsoleKeys, InkeyTakesOneByteAtATimeWithoutWaitingAndNothingAfterTheEnd) {
    feed({"ab", "", "c\n"});
    EXPECT_EQ(inkey(), "a");
    EXPECT_EQ(inkey(), "b");
    EXPECT_EQ(inkey(), "") << "nothing has come yet";
    EXPECT_EQ(inkey(), "c");
    EXPECT_EQ(inkey(), "\n") << "bytes come as they are";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(inkey(), "");
    EXPECT_EQ(reads_after_end, 1) << "the end is noted once";
}

TEST_F(ConsoleKeys, SleepEndsForBytesThatArriveWhileItWaitsNotForThoseReadBefore) {
    std::deque<std::string> input = {"ab"};
    for (int i = 0; i < 2000; ++i) input.push_back("");
    pieces = input;
    EXPECT_EQ(inkey(), "a");
    int64_t start = fake_now;
    basic_sleep(2, 1);
    EXPECT_GE(fake_now - start, 2000) << "the b read before does not end SLEEP 2";
    EXPECT_LT(fake_now - start, 2100);
    // Without a time: ended by the byte that comes.
    feed({"", "", "x", ""});
    basic_sleep(0, 0);
    EXPECT_EQ(pieces.size(), 1u) << "ended when x came";
    EXPECT_EQ(inkey(), "b") << "SLEEP takes nothing";
    EXPECT_EQ(inkey(), "x");
    // SLEEP n ended early by a byte.
    feed({"", "", "y"});
    start = fake_now;
    basic_sleep(5, 1);
    EXPECT_LT(fake_now - start, 100);
    EXPECT_EQ(inkey(), "y");
    // At the end of the input SLEEP returns at once; SLEEP n still waits.
    feed({});
    start = fake_now;
    basic_sleep(0, 0);
    EXPECT_LT(fake_now - start, 50);
    basic_sleep(1, 1);
    EXPECT_GE(fake_now - start, 1000);
}

}  // namespace
