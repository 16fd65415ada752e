/*
 * Checks the keyboard buffer, INKEY$, key-hit reading, SLEEP, the checking and storing of INPUT
 * fields, and the line editor behind INPUT, LINE INPUT and RANDOMIZE. A fake clock and wait
 * function replace real time, so waits are counted in exact fake milliseconds. The wait can also
 * inject a key press at a chosen fake time, which lets a test end a wait on a key
 * deterministically. KeyInput resets the traps, keyboard and error and stop flags before each
 * test, and restores the default clock and wait afterwards. Editor adds a fresh screen, and its
 * helper types whole strings as press-release pairs.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "runtime/core/clock.h"
#include "runtime/core/memory.h"
#include "runtime/core/state.h"
#include "runtime/core/traps.h"
#include "runtime/values/basic_string.h"
#include "runtime/values/numeric.h"
#include "runtime/window/input.h"
#include "runtime/window/keyboard.h"
#include "runtime/window/timing.h"
#include "tests/screen/fixture.h"

namespace {

// Builds the text from exactly length bytes, so embedded zero bytes survive, as in the
// two-character extended key "\0\x3B".
std::string text_of(BasicString* s) { return std::string(reinterpret_cast<char*>(s->chars), size_t(s->length)); }

int64_t fake_now = 0;
// A value of -1 means no press is scheduled.
int64_t press_at = -1;  // the fake clock time of a key press during a wait
int32_t press_code = 0;
int64_t fake_clock() { return fake_now; }
// The press fires at the end of the first wait step that reaches press_at. It is then cleared so
// it fires only once. With 9 ms steps from 1000 and a press at 1300, it lands at 1306.
void fake_wait(uint32_t ms) {
    fake_now += ms;
    if (press_at >= 0 && fake_now >= press_at) {
        press_at = -1;
        key_down(press_code);
    }
}

class KeyInput : public ::testing::Test {
protected:
    // Fake time starts at 1000 rather than 0, and no press is scheduled, so each test begins with
    // an empty buffer and no pending error.
    void SetUp() override {
        init_trap_tables();
        keyboard_reset();
        pending_error = 0;
        stop_requested = 0;
        fake_now = 1000;
        press_at = -1;
        set_clock_source(fake_clock);
        set_wait_function(fake_wait);
    }
    // Passing nullptr restores the default clock and wait, so later tests in the same binary run
    // on real time.
    void TearDown() override {
        set_clock_source(nullptr);
        set_wait_function(nullptr);
        keyboard_reset();
    }
};

// An empty read moves neither index: head and tail keep their starting value.
TEST_F(KeyInput, InkeyOnAnEmptyBufferLeavesItAlone) {
    EXPECT_EQ(text_of(basic_inkey()), "");
    EXPECT_EQ(bios_word(BIOS_KEY_HEAD).load(), 0x1E);
    EXPECT_EQ(bios_word(BIOS_KEY_TAIL).load(), 0x1E);
}

// Empty polls sleep only when they follow each other closely: a loop with
// a tenth of a millisecond of work between its polls never sleeps, a bare
// polling loop mostly does.
TEST_F(KeyInput, InkeySleepsOnlyInATightPollingLoop) {
    // The counter is static so the lambda can use it without a capture, and a captureless lambda
    // can be passed as a plain function pointer. This wait only counts calls and does not advance
    // fake time.
    static int sleeps;
    set_wait_function([](uint32_t) { ++sleeps; });
    // Spins on the real monotonic clock, so the spacing between polls is measured in real
    // microseconds.
    auto busy_us = [](int64_t us) {
        int64_t until = platform_monotonic_us() + us;
        while (platform_monotonic_us() < until) {
        }
    };
    struct Case { int64_t work_us; int least, most; };
    // With no work between polls, 100 to 200 of the 200 empty polls may sleep. With 100 or 1000 us
    // of work between them, none may.
    for (Case c : {Case{0, 100, 200}, Case{100, 0, 0}, Case{1000, 0, 0}}) {
        sleeps = 0;
        // The 200 us gap keeps the first poll of a case from counting as close to the last poll of
        // the case before.
        busy_us(200);  // no poll just before
        for (int i = 0; i < 200; ++i) {
            int32_t mark = string_mark();
            EXPECT_EQ(text_of(basic_inkey()), "");
            string_cleanup(mark, 0);
            busy_us(c.work_us);
        }
        EXPECT_GE(sleeps, c.least) << c.work_us << " us of work";
        EXPECT_LE(sleeps, c.most) << c.work_us << " us of work";
    }
}

// 0x3B00 has a zero low byte, so INKEY$ gives NUL followed by the high byte 0x3B. 0xE9 has a
// nonzero low byte and comes back as that one character.
TEST_F(KeyInput, InkeyGivesExtendedKeysAsTwoCharacters) {
    key_down(0x3B00);
    EXPECT_EQ(text_of(basic_inkey()), std::string("\0\x3B", 2));
    key_down(0xE9);  // a character without a key: itself alone
    EXPECT_EQ(text_of(basic_inkey()), "\xE9");
}

// Each round fills the buffer with 15 keys before reading them back. The second round's letters
// are shifted by 7 and push the indices past the wrap. Key releases add nothing, since exactly 15
// characters are read per round.
TEST_F(KeyInput, FifteenKeysComeBackInOrderAcrossTheWrap) {
    std::string typed, read;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 15; ++i) {
            char c = char('a' + (i + round * 7) % 26);
            typed += c;
            key_down(c);
            key_up(c);
        }
        for (int i = 0; i < 15; ++i) read += text_of(basic_inkey());
    }
    EXPECT_EQ(read, typed);
    EXPECT_EQ(bios_word(BIOS_KEY_HEAD).load(), bios_word(BIOS_KEY_TAIL).load());
}

// A press reads as the positive code, a release as its negative, and an empty queue as 0.
// last_key_hit still reports -13 after that 0 read.
TEST_F(KeyInput, ReadKeyHitGivesPressReleaseThenZero) {
    key_down(13);
    key_up(13);
    EXPECT_EQ(read_key_hit(), 13);
    EXPECT_EQ(read_key_hit(), -13);
    EXPECT_EQ(read_key_hit(), 0);
    EXPECT_EQ(last_key_hit(), -13);
}

// SLEEP 2 from fake time 1000 ends at exactly 3000. The second SLEEP is cut short by the press at
// 3500, with 20 ms of slack for the wait step.
TEST_F(KeyInput, SleepEndsAtItsTimeOrAtAKey) {
    basic_sleep(2, 1);
    EXPECT_EQ(fake_now, 3000);
    press_at = fake_now + 500;
    press_code = 'k';
    basic_sleep(2, 1);
    EXPECT_LT(fake_now, 3000 + 520);
    EXPECT_EQ(text_of(basic_inkey()), "k");  // SLEEP leaves the key in the buffer
}

// The 'z' pressed and read before SLEEP must not end it. With no time given, only the shift press
// at 1300 ends the wait, at 1306. A shift key puts nothing in the buffer.
TEST_F(KeyInput, ShiftEndsSleepButGivesInkeyNothing) {
    key_down('z');  // before SLEEP: does not end it
    basic_inkey();
    press_at = fake_now + 300;
    press_code = KEY_LEFT_SHIFT;
    basic_sleep(0, 0);
    EXPECT_EQ(fake_now, 1000 + 306);  // 9 ms steps
    EXPECT_EQ(text_of(basic_inkey()), "");
}

// Each line is checked against one variable of the given type. Unfinished entries that could still
// grow into a valid value fit: "&H", "-", ".", "1e" and "" all do. Leading zeros, stray
// characters, out-of-range values and too many SINGLE digits do not. Hex and octal accept the full
// unsigned width, so "&HFFFF" fits INT16.
TEST(InputCheck, FieldsAgainstTypes) {
    struct Case {
        const char* line;
        int32_t type;
        bool fits;
    };
    const Case cases[] = {
        {"a", INPUT_INT16, false},        {"&H", INPUT_INT16, true},
        {"&", INPUT_INT16, true},         {"&h7fFF", INPUT_INT16, true},
        {"&HFFFF", INPUT_INT16, true},    {"&H10000", INPUT_INT16, false},
        {"&O", INPUT_INT32, true},        {"&O7777777777777777777777", INPUT_UINT64, false},
        {"&O1777777777777777777777", INPUT_UINT64, true},
        {"&HFFFFFFFFFFFFFFFF", INPUT_INT64, true}, {"&H1FFFFFFFFFFFFFFFF", INPUT_INT64, false},
        {"&X", INPUT_INT16, false},
        {"-", INPUT_INT16, true},         {"-", INPUT_DOUBLE, true},
        {"-", INPUT_UINT8, false},        {"32767", INPUT_INT16, true},
        {"32768", INPUT_INT16, false},    {"-32768", INPUT_INT16, true},
        {"-32769", INPUT_INT16, false},   {"255", INPUT_UINT8, true},
        {"256", INPUT_UINT8, false},      {"01", INPUT_INT32, false},
        {"0", INPUT_INT32, true},         {"1.5", INPUT_INT32, false},
        {"9223372036854775807", INPUT_INT64, true},
        {"9223372036854775808", INPUT_INT64, false},
        {"-9223372036854775808", INPUT_INT64, true},
        {"18446744073709551615", INPUT_UINT64, true},
        {"18446744073709551616", INPUT_UINT64, false},
        {".", INPUT_SINGLE, true},        {".5", INPUT_SINGLE, true},
        {"0.5", INPUT_SINGLE, true},      {"00.5", INPUT_SINGLE, false},
        {"1.2345678", INPUT_SINGLE, true}, {"1.23456789", INPUT_SINGLE, false},
        {"0.0012345678", INPUT_SINGLE, true}, {"123456789", INPUT_SINGLE, true},
        {"1.23456789", INPUT_DOUBLE, true}, {"1e", INPUT_SINGLE, true},
        {"1E-", INPUT_SINGLE, true},      {"1.5E-45", INPUT_SINGLE, true},
        {"1E-46", INPUT_SINGLE, false},   {"3.4E38", INPUT_SINGLE, true},
        {"3.5E38", INPUT_SINGLE, false},  {"1D5", INPUT_SINGLE, false},
        {"1D5", INPUT_DOUBLE, true},      {"1E309", INPUT_DOUBLE, false},
        {"1E309", INPUT_FLOAT, true},     {"1.5x", INPUT_DOUBLE, false},
        {"anything, at all", INPUT_STRING, false},  // two fields, one variable
        {"\"a, b\"", INPUT_STRING, true}, {"\"a\" x", INPUT_STRING, false},
        {"\"unclosed, so far", INPUT_STRING, true}, {"\"7\"", INPUT_INT16, false},
        {" 12 ", INPUT_INT16, true},      {"", INPUT_INT16, true},
    };
    // Each case passes one type and a count of 1. On failure, the message shows the line and the
    // type.
    for (const Case& c : cases) {
        std::string line = c.line;
        EXPECT_EQ(input_line_fits(reinterpret_cast<const uint8_t*>(line.data()), int32_t(line.size()), &c.type, 1),
                  c.fits)
            << '"' << line << "\" type " << c.type;
    }
}

// The comma inside quotes does not split a field, while "5,x," has a third field for two
// variables.
TEST(InputCheck, MoreFieldsThanVariablesDoNotFit) {
    const int32_t types[2] = {INPUT_INT16, INPUT_STRING};
    const std::string ok = "5,\"x,y\"", too_many = "5,x,";
    EXPECT_TRUE(input_line_fits(reinterpret_cast<const uint8_t*>(ok.data()), int32_t(ok.size()), types, 2));
    EXPECT_FALSE(input_line_fits(reinterpret_cast<const uint8_t*>(too_many.data()), int32_t(too_many.size()), types, 2));
}

// Every variable starts at 9, so each expectation shows a store happened. &HFFFF is stored as
// INT16 -1 from its bit pattern. The line has five fields for six variables, so the INT64 gets the
// quoted field and reads it as 0, and the string gets no field and stays empty.
TEST(InputCheck, StoresEveryKind) {
    int16_t a = 9;
    double b = 9;
    float c = 9;
    uint8_t d = 9;
    int64_t e = 9;
    BasicString* s = string_new(0, 0);
    InputVariable vars[] = {{INPUT_INT16, &a}, {INPUT_DOUBLE, &b}, {INPUT_SINGLE, &c},
                            {INPUT_UINT8, &d}, {INPUT_INT64, &e}, {INPUT_STRING, s}};
    const std::string line = "&HFFFF, 2.5D3 ,-1.5e2,200, \" hi, there \"";
    store_input_fields(reinterpret_cast<const uint8_t*>(line.data()), int32_t(line.size()), vars, 6);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, 2500.0);
    EXPECT_EQ(c, -150.0f);
    EXPECT_EQ(d, 200);
    EXPECT_EQ(e, 0);  // a quoted field is no number; the check would refuse it
    EXPECT_EQ(text_of(s), "");
    const std::string second = "1,2,3,4, \" hi, there \"";
    // Dropping the INT64 lines the quoted field up with the string. The quotes are removed, and
    // the inner spaces and comma are kept.
    InputVariable shifted[] = {vars[0], vars[1], vars[2], vars[3], vars[5]};
    store_input_fields(reinterpret_cast<const uint8_t*>(second.data()), int32_t(second.size()), shifted, 5);
    EXPECT_EQ(text_of(s), " hi, there ");
    store_input_fields(nullptr, 0, vars, 1);  // no field: 0
    EXPECT_EQ(a, 0);
}

class Editor : public KeyInput {
protected:
    void SetUp() override {
        KeyInput::SetUp();
        fresh_screen(0);
        auto_display = 0;
    }
    // Casting to uint8_t keeps characters above 0x7F from becoming negative key codes where char
    // is signed.
    static void type(const std::string& keys) {
        for (char c : keys) {
            key_down(uint8_t(c));
            key_up(uint8_t(c));
        }
    }
};

// The 'x' is refused, and the '2' is typed then removed by backspace, leaving "13". Enter moves
// the cursor to the next row.
TEST_F(Editor, NumericInputRefusesALetterAndKeepsAValidPrefix) {
    int16_t value = 0;
    InputVariable v{INPUT_INT16, &value};
    type("1x2\b3\r");
    input_variables(&v, 1, 1);
    EXPECT_EQ(value, 13);
    EXPECT_EQ(row_text(write_image, 1).substr(0, 3), "13 ");
    EXPECT_EQ(write_image->cursor_row, 2);
    EXPECT_EQ(auto_display.load(), 0);  // the presentation mode of before
    EXPECT_EQ(pending_error.load(), 0);
}

// The seed's low byte is set to 7 first. The answer -5 has the 16 bits 0xFFFB, which land above
// that byte, giving 0xFFFB07.
TEST_F(Editor, RandomizeWithoutAValueAsksForTheSeed) {
    rnd_seed = RND_INITIAL_SEED + 7;
    type("-5\r");
    basic_randomize(0, RandomizeForm::prompt);
    EXPECT_EQ(row_text(write_image, 1).substr(0, 41), "Random-number seed (-32768 to 32767)? -5 ");
    EXPECT_EQ(write_image->cursor_row, 2);
    EXPECT_EQ(rnd_seed, 0xFFFBu * 256 + 7);  // the answer's 16 bits, the old low byte
    EXPECT_EQ(pending_error.load(), 0);
}

// The tab after "a, \"b\"" (six characters) becomes two spaces, reaching column 8.
TEST_F(Editor, LineInputTakesCommasAndQuotes) {
    BasicString* s = string_new(0, 0);
    type("a, \"b\"\tc\r");
    line_input(s, 0);
    EXPECT_EQ(text_of(s), "a, \"b\"  c");
    EXPECT_EQ(write_image->cursor_row, 1);
}

// The Up key and control codes 0x0C and 0x1C leave no trace in the string.
TEST_F(Editor, ExtendedKeysAndControlCodesAreIgnored) {
    BasicString* s = string_new(0, 0);
    key_down(0x4800);  // Up
    type(std::string("\x0c\x1cok\r"));
    line_input(s, 1);
    EXPECT_EQ(text_of(s), "ok");
}

}  // namespace
