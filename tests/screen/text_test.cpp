/*
 * Exercises the screen runtime's text output: printing and wrapping, the owed newline at the right
 * edge, scrolling, LOCATE, CLS, VIEW PRINT, tabs, control codes, the soft key line, the end prompt
 * and console output. Screen12 starts each test on a fresh mode 12 screen with foreground 7 on
 * background 0, while Text uses the base fixture as it stands. Every test checks write_image's
 * cursor fields, pixels or text cells after each call. A raised error stays in pending_error and
 * stops later printing, so tests that expect an error clear it before going on.
 */
#include <cstring>
#include <string>

#include "fixture.h"
#include "platform/standard_output.h"
#include "runtime/screen/image_operations.h"

namespace {

using Text = Screen;

class Screen12 : public Screen {
protected:
    void SetUp() override {
        fresh_screen(12);
        set_colour(7, 0, 0, 3);
    }
    ImageRecord* w() { return write_image; }
};

TEST_F(Screen12, FullLineWithNewlineAdvancesOneRow) {
    // The 80 characters fill row 1 exactly; the owed newline and the requested one are paid once,
    // landing on row 2, not row 3.
    print(std::string(80, 'x'), 1);
    EXPECT_EQ(w()->cursor_row, 2);
    EXPECT_EQ(w()->cursor_column, 1);
    EXPECT_EQ(w()->pending_newline, 0);
}

// At the right edge the cursor stays on column 80 and owes the newline, yet current_row and
// current_column already report row 4, column 1, where the next character goes.
TEST_F(Screen12, FullLineWithoutNewlineOwesIt) {
    write_image->cursor_row = 3;
    print_item(std::string(80, 'x'));
    EXPECT_EQ(w()->cursor_row, 3);
    EXPECT_EQ(w()->cursor_column, 80);
    EXPECT_EQ(w()->pending_newline, 1);
    EXPECT_EQ(current_column(0), 1);
    EXPECT_EQ(current_row(), 4);
    EXPECT_FALSE(cell_has_ink(w(), 4, 1));
    print_item("y");
    EXPECT_TRUE(cell_has_ink(w(), 4, 1));
    EXPECT_EQ(w()->cursor_column, 2);
}

// An empty item with a newline while one is owed feeds one line only.
TEST_F(Screen12, EmptyItemWithNewlineWhileOwedFeedsOneLine) {
    print(std::string(80, 'x'), 0);
    print("", 1);
    EXPECT_EQ(w()->cursor_row, 2);
    EXPECT_EQ(w()->cursor_column, 1);
}

TEST_F(Screen12, EightyFirstCharacterWraps) {
    // Character 81 goes to row 2, column 1, leaving the cursor on column 2.
    print(std::string(80, 'x') + "y", 0);
    EXPECT_EQ(w()->cursor_row, 2);
    EXPECT_EQ(w()->cursor_column, 2);
    EXPECT_TRUE(cell_has_ink(w(), 2, 1));
}

// Mode 12 has 30 text rows; a newline on row 30 scrolls rows 1 to 29 only, so the last row keeps
// what was printed there.
TEST_F(Screen12, ScrollingLeavesTheLastRowAlone) {
    print("top", 0);
    write_image->cursor_row = 30;
    write_image->cursor_column = 1;
    print("z", 1);  // lands on row 30, then scrolls rows 1 to 29
    EXPECT_EQ(w()->cursor_row, 29);
    EXPECT_TRUE(cell_has_ink(w(), 30, 1));
    EXPECT_FALSE(cell_has_ink(w(), 1, 1));  // "top" scrolled away
    set_cursor(29, 1, 0, 0, 0, 3);
    print("b", 1);
    EXPECT_EQ(w()->cursor_row, 29);
    EXPECT_TRUE(cell_has_ink(w(), 28, 1));
    EXPECT_FALSE(cell_has_ink(w(), 29, 1));
    EXPECT_TRUE(cell_has_ink(w(), 30, 1));
}

TEST_F(Screen12, ScrollFillsWithTheBackground) {
    set_colour(7, 2, 0, 3);
    write_image->cursor_row = 29;
    print("", 1);
    // Index 464 * 640 - 1 is the last pixel of row 29 (464 = 29 * 16), which takes background 2;
    // index 464 * 640 begins row 30, still 0.
    EXPECT_EQ(w()->pixels[464 * 640 - 1], 2);
    EXPECT_EQ(w()->pixels[464 * 640], 0);
}

TEST_F(Screen12, LocateReachesTheLastRowOnly) {
    set_cursor(30, 1, 0, 0, 0, 3);
    EXPECT_EQ(error(), 0);
    set_cursor(31, 1, 0, 0, 0, 3);
    // A rejected LOCATE raises error 5 and leaves the cursor where it was.
    EXPECT_EQ(error(), 5);
    EXPECT_EQ(w()->cursor_row, 30);
}

struct LocateCase {
    int32_t row, column, shown, start, stop;
    uint32_t flags;
    int32_t error;
};

class LocateArguments : public Screen12, public ::testing::WithParamInterface<LocateCase> {};

TEST_P(LocateArguments, RangeChecks) {
    const LocateCase& c = GetParam();
    set_cursor(c.row, c.column, c.shown, c.start, c.stop, c.flags);
    EXPECT_EQ(error(), c.error);
    // Each case starts on a fresh screen, so a rejected call must leave the cursor on row 1,
    // column 1.
    if (c.error) {
        EXPECT_EQ(w()->cursor_row, 1);
        EXPECT_EQ(w()->cursor_column, 1);
    }
}

// Rejected: row 0, column 81, column 0, shown 2, start 32 and stop -1; column 80 and start 31 with
// stop 0 are accepted.
INSTANTIATE_TEST_SUITE_P(Screen, LocateArguments,
                         ::testing::Values(LocateCase{0, 1, 0, 0, 0, 3, 5}, LocateCase{5, 81, 0, 0, 0, 3, 5},
                                           LocateCase{5, 0, 0, 0, 0, 3, 5}, LocateCase{5, 80, 0, 0, 0, 3, 0},
                                           LocateCase{5, 5, 2, 0, 0, 7, 5}, LocateCase{5, 5, 1, 32, 0, 15, 5},
                                           LocateCase{5, 5, 1, 0, -1, 31, 5},
                                           LocateCase{5, 5, 1, 31, 0, 31, 0}));

// Zones are 14 columns wide, so the first move goes from column 1 to 15.
TEST_F(Screen12, PrintZones) {
    next_print_zone();
    EXPECT_EQ(w()->cursor_column, 15);
    write_image->cursor_column = 58;
    next_print_zone();
    EXPECT_EQ(w()->cursor_column, 80);
    EXPECT_EQ(w()->pending_newline, 0);
    // At column 80 with nothing owed, "ab" does not start there: both letters go to row 2, leaving
    // the cursor on column 3.
    print_item("ab");
    EXPECT_EQ(w()->cursor_row, 2);
    EXPECT_EQ(w()->cursor_column, 3);
}

TEST_F(Screen12, ClsFillsWithTheBackground) {
    set_colour(7, 1, 0, 3);
    print("abc", 0);
    clear_screen(0, 0, 0);
    EXPECT_EQ(w()->pixels[0], 1);
    // 307199 is 640 * 480 - 1, the last pixel, so the whole screen took background 1.
    EXPECT_EQ(w()->pixels[307199], 1);
    EXPECT_EQ(w()->cursor_row, 1);
    EXPECT_EQ(w()->cursor_column, 1);
    clear_screen(0, 3, 2);
    EXPECT_EQ(w()->pixels[1000], 3);
    // Fill colour 16 and CLS kind 3 both raise error 5.
    clear_screen(0, 16, 2);
    EXPECT_EQ(error(), 5);
    pending_error = 0;
    clear_screen(3, 0, 1);
    EXPECT_EQ(error(), 5);
}

TEST_F(Screen12, ClsTwoClearsOnlyTheWindow) {
    set_view_print(5, 10, 1);
    clear_screen(0, 4, 1 | 2);
    clear_screen(2, 9, 1 | 2);
    // Row r starts at pixel (r - 1) * 16 * 640, so these four probe the first and last pixels
    // inside and just outside the window of rows 5 to 10.
    EXPECT_EQ(w()->pixels[4 * 16 * 640], 9);
    EXPECT_EQ(w()->pixels[10 * 16 * 640 - 1], 9);
    EXPECT_EQ(w()->pixels[10 * 16 * 640], 4);
    EXPECT_EQ(w()->pixels[4 * 16 * 640 - 1], 4);
}

TEST_F(Text, ScrollInsideViewPrintLeavesOtherRows) {
    for (int32_t r = 1; r <= 25; ++r) {
        set_cursor(r, 1, 0, 0, 0, 3);
        print(std::string(1, char('A' + r - 1)), 0);
    }
    set_view_print(5, 10, 1);
    EXPECT_EQ(write_image->cursor_row, 5);
    set_cursor(10, 1, 0, 0, 0, 3);
    print("", 1);
    for (int32_t r = 1; r <= 25; ++r) {
        // Inside the window each row takes the letter of the row below, and row 10 comes up blank.
        char want = r < 5 || r > 10 ? char('A' + r - 1) : r == 10 ? ' ' : char('A' + r);
        EXPECT_EQ(row_text(write_image, r)[0], want) << r;
    }
}

TEST_F(Text, ClsKindsOnTheTextScreen) {
    struct Case { int32_t kind; uint32_t flags; const char* cleared; };
    // Rows 1..25 as cleared (c) or kept (k), with the window on rows 5 to 10.
    for (Case c : {Case{0, 0, "kkkkcccccckkkkkkkkkkkkkkc"}, Case{2, 1, "kkkkcccccckkkkkkkkkkkkkkk"},
                   Case{0, 1, "ccccccccccccccccccccccccc"}, Case{1, 1, "kkkkkkkkkkkkkkkkkkkkkkkkk"}}) {
        // Each case starts from a fresh text screen so that one case's clearing cannot affect the
        // next.
        fresh_screen(0);
        for (int32_t r = 1; r <= 25; ++r) {
            set_cursor(r, 1, 0, 0, 0, 3);
            print("X", 0);
        }
        set_view_print(5, 10, 1);
        clear_screen(c.kind, 0, c.flags);
        for (int32_t r = 1; r <= 25; ++r)
            EXPECT_EQ(row_text(write_image, r)[0], c.cleared[r - 1] == 'c' ? ' ' : 'X')
                << "kind " << c.kind << " row " << r;
        EXPECT_EQ(write_image->cursor_row, 5);
    }
}

TEST_F(Text, ClsGivesClearedCellsTheFillColour) {
    set_colour(20, 1, 0, 3);
    clear_screen(0, 3, 2);
    // Foreground 20 is 16 + 4, giving the blink bit 0x80 and foreground 4, and fill colour 3 sits
    // in bits 4 to 6: 0x80 | 0x30 | 0x04 = 0xB4.
    EXPECT_EQ(attribute_at(write_image, 1, 1), 0xB4);
}

TEST_F(Text, ScrolledRowTakesTheCurrentAttribute) {
    set_colour(20, 3, 0, 3);
    set_cursor(24, 1, 0, 0, 0, 3);
    print("", 1);
    // The row blanked by the scroll takes the current attribute 0xB4, while row 25 keeps 0x07.
    EXPECT_EQ(attribute_at(write_image, 24, 1), 0xB4);
    EXPECT_EQ(attribute_at(write_image, 25, 1), 0x07);
}

TEST_F(Text, TabsStopEveryEightColumns) {
    print("a\tb", 0);
    EXPECT_EQ(row_text(write_image, 1).substr(0, 9), "a       b");
    set_cursor(2, 8, 0, 0, 0, 3);
    // A tab from column 8 stops at 9, but one from column 9 still moves on, to 17.
    print("\t", 0);
    EXPECT_EQ(write_image->cursor_column, 9);
    set_cursor(3, 9, 0, 0, 0, 3);
    print("\t", 0);
    EXPECT_EQ(write_image->cursor_column, 17);
}

TEST_F(Text, TabAcrossTheRightEdgeRunsOnToTheNextStop) {
    set_text_size(0, 132, 25, 3);
    ASSERT_EQ(write_image->width, 132);
    set_cursor(2, 130, 0, 0, 0, 3);
    // The spaces run past column 132 onto row 3, where "b" lands on column 9.
    print("\tb", 0);
    EXPECT_EQ(write_image->cursor_row, 3);
    EXPECT_EQ(row_text(write_image, 3).substr(0, 9), "        b");
    EXPECT_EQ(write_image->cursor_column, 10);
    set_cursor(5, 130, 0, 0, 0, 3);
    print("\t", 0);  // a tab that ends the text owes the newline and stops
    EXPECT_EQ(write_image->pending_newline, 1);
    EXPECT_EQ(write_image->cursor_column, 132);
    // Brings back the mode 0 screen so the 132-column layout does not outlive the test.
    fresh_screen(0);
}

TEST_F(Text, ControlCodes) {
    // A carriage return starts the next row, but a backspace is stored as a character.
    print("ab\rc\b", 0);
    EXPECT_EQ(row_text(write_image, 1).substr(0, 2), "ab");
    EXPECT_EQ(row_text(write_image, 2).substr(0, 2), std::string("c\b"));
    set_cursor(5, 5, 0, 0, 0, 3);
    // From row 5, column 5: two moves right, one left, one up and two down end on column 6, row 6.
    print("\x1c\x1c\x1d\x1e\x1f\x1f", 0);
    EXPECT_EQ(write_image->cursor_column, 6);
    EXPECT_EQ(write_image->cursor_row, 6);
    print("\x0b", 0);
    EXPECT_EQ(write_image->cursor_row, 1);
    EXPECT_EQ(write_image->cursor_column, 1);
    set_control_codes(2);
    print("\r", 0);
    // With set_control_codes(2) a carriage return is written as character 13 instead of acted on.
    EXPECT_EQ(write_image->pixels[0], 13);
    set_control_codes(0);
}

// On the start-up screen a LOCATE past row 25 switches to 50 rows with the 8-pixel font, keeps the
// text and clears initial_screen, so a second attempt is refused.
TEST_F(Text, LocateEnlargesTheStartUpScreenOnce) {
    print("keep me", 0);
    initial_screen = 1;
    set_cursor(26, 1, 0, 0, 0, 3);
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(write_image->height, 50);
    EXPECT_EQ(write_image->font, 8);
    EXPECT_EQ(write_image->cursor_row, 26);
    EXPECT_EQ(row_text(write_image, 1).substr(0, 7), "keep me");
    EXPECT_EQ(initial_screen, 0);
    fresh_screen(0);
    set_cursor(26, 1, 0, 0, 0, 3);
    EXPECT_EQ(error(), 5);
}

TEST_F(Text, LocateShowsTheCursorOnEveryPage) {
    // Without a position the shown setting reaches all 8 pages.
    set_cursor(0, 0, 1, 0, 0, 4);
    for (int32_t p = 0; p < 8; ++p) EXPECT_EQ(image_at(page_image_index(p))->cursor_visible, 1);
    set_cursor(0, 0, 0, 2, 7, 8 | 16);
    EXPECT_EQ(image_at(page_image_index(7))->cursor_stop, 7);
    set_cursor(0, 0, 0, 0, 0, 4);
}

TEST_F(Text, LocateWithoutPositionShowsTheOwedNewline) {
    print(std::string(80, 'x'), 0);
    set_cursor(0, 0, 1, 0, 0, 4);
    EXPECT_EQ(write_image->pending_newline, 2);
    set_cursor(0, 0, 0, 0, 0, 4);
}

TEST_F(Text, ViewPrintBounds) {
    set_view_print(0, 5, 1);
    EXPECT_EQ(error(), 5);
    pending_error = 0;
    set_view_print(6, 5, 1);
    EXPECT_EQ(error(), 5);
    pending_error = 0;
    set_view_print(1, 26, 1);
    EXPECT_EQ(error(), 5);
    pending_error = 0;
    set_view_print(0, 0, 0);
    EXPECT_EQ(write_image->view_print_bottom, 25);
}

TEST_F(Text, SoftKeyLine) {
    const char f1[] = "LIST\r";
    set_soft_key_text(1, reinterpret_cast<const uint8_t*>(f1), 5);
    set_soft_keys_on(1);
    // Each key takes 8 columns, its number in attribute 0x07 and its text in 0x70; the carriage
    // return shows as byte 0x1b, and key 10 sits at column 73.
    EXPECT_EQ(row_text(write_image, 25).substr(0, 17), std::string("1LIST\x1b  2       3"));
    EXPECT_EQ(attribute_at(write_image, 25, 1), 0x07);
    EXPECT_EQ(attribute_at(write_image, 25, 2), 0x70);
    EXPECT_EQ(row_text(write_image, 25).substr(72, 2), "10");
    EXPECT_EQ(write_image->cursor_row, 1);
    set_soft_keys_on(0);
    EXPECT_EQ(row_text(write_image, 25), std::string(80, ' '));
    // A 16-byte key text raises error 5.
    set_soft_key_text(2, reinterpret_cast<const uint8_t*>("0123456789abcdef"), 16);
    EXPECT_EQ(error(), 5);
    pending_error = 0;
    set_soft_key_text(1, nullptr, 0);
}

TEST_F(Text, EndPromptOnTheLastRow) {
    print("hello", 0);
    end_show_prompt();
    EXPECT_EQ(row_text(write_image, 25).substr(0, 25), "Press any key to continue");
    EXPECT_EQ(row_text(write_image, 1).substr(0, 5), "hello");
}

TEST_F(Text, ConsoleImageWritesStandardOutput) {
    int32_t index = alloc_image(80, 25, 0);
    image_at(index)->is_console = 1;
    ImageRecord* saved = write_image;
    write_image = image_at(index);
    // The flush has to happen before the capture ends, or the buffered text is lost.
    testing::internal::CaptureStdout();
    print(std::string("abc\0def", 7), 1);
    print("x", 0);
    platform_flush_standard_output();
    std::string out = testing::internal::GetCapturedStdout();
    // write_image is put back before any expectation so that a failing check cannot leave the
    // fixture writing to the freed image.
    write_image = saved;
    free_image_memory(index);
    // Outside a UTF-8 stream the code page bytes go out as they are.
    EXPECT_EQ(out, std::string("abc\0def\nx", 9));
}

TEST_F(Text, PendingErrorStopsPrinting) {
    pending_error = 5;
    print("abc", 1);
    EXPECT_EQ(write_image->cursor_column, 1);
    // With error 5 pending nothing is drawn: the cursor stays on column 1 and the first cell keeps
    // the space, 32.
    EXPECT_EQ(write_image->pixels[0], 32);
}

}  // namespace
