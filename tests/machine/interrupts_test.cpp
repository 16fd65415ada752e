// CALL INTERRUPT: the video BIOS on the text page (cursor, scrolling
// against a model of the cells, characters), the keyboard BIOS over the
// BIOS buffer, DOS's date against the calendar, its folder and file
// searches, the mouse driver's virtual coordinates and counts, and the
// carry flag for services not given.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstring>
#include <random>
#include <vector>

#include <sys/stat.h>

#include "runtime/files/dos_names.h"
#include "runtime/machine/interrupts.h"
#include "runtime/system/texts.h"
#include "runtime/window/keyboard.h"
#include "runtime/window/mouse_buttons.h"
#include "runtime/window/window.h"
#include "tests/machine/machine_fixture.h"

namespace {

// Fixture that empties the keyboard before and after each test so keys from one test never reach
// another's BIOS buffer; TearDown also removes any calendar source before the Machine teardown
// runs.
class Interrupts : public Machine {
protected:
    void SetUp() override {
        Machine::SetUp();
        keyboard_reset();
    }
    void TearDown() override {
        set_calendar_source(nullptr);
        keyboard_reset();
        Machine::TearDown();
    }
    // Takes the registers by value, so the caller's copy stays as it was and the returned copy
    // shows what the service changed; extended defaults to 0.
    InterruptRegisters call(int32_t number, InterruptRegisters r, int32_t extended = 0) {
        call_interrupt(number, &r, extended);
        return r;
    }
};

// Sets AH to function and AL to al, with every other register zeroed; make_word takes the high
// byte first.
InterruptRegisters ah(uint8_t function, uint8_t al = 0) {
    InterruptRegisters r{};
    r.ax = make_word(function, al);
    return r;
}

// ---- INT 10h

TEST_F(Interrupts, VideoCursorPositionAndShape) {
    InterruptRegisters r = ah(0x02);
    // DH=4 and DL=9 are zero-based, and the window keeps them one-based, giving row 5 and column
    // 10.
    r.dx = make_word(4, 9);  // row 4, column 9 from 0
    call(0x10, r);
    EXPECT_EQ(write_image->cursor_row, 5);
    EXPECT_EQ(write_image->cursor_column, 10);
    r = ah(0x01);
    r.cx = make_word(0x20 | 6, 7);  // bit 5: hidden
    call(0x10, r);
    EXPECT_EQ(write_image->cursor_visible, 0);
    r = call(0x10, ah(0x03));
    EXPECT_EQ(r.dx, make_word(4, 9));
    EXPECT_EQ(r.cx, make_word(0x26, 7));
    // Service 0Fh reports the mode in AL (3) and the column count in AH (80).
    r = call(0x10, ah(0x0F));
    EXPECT_EQ(low(r.ax), 3) << "80-column colour text";
    EXPECT_EQ(high(r.ax), 80);
    EXPECT_EQ(r.flags & FLAG_CARRY, 0);
}

// A model of the text page's cells: (character, attribute) per cell.
using Cells = std::vector<std::pair<uint8_t, uint8_t>>;

// pixels holds two bytes per text cell, the character and then the attribute, in row-major order
// over width × height.
Cells cells_of(const ImageRecord* image) {
    Cells cells;
    for (int32_t k = 0; k < image->width * image->height; ++k)
        cells.push_back({image->pixels[2 * k], image->pixels[2 * k + 1]});
    return cells;
}

// Scrolling as the BIOS describes it: within rows top..bottom and columns
// left..right, the cells move up (or down) by lines; the rows left open
// get blanks with the attribute; lines 0 or more than the window clears it.
void model_scroll(Cells& c, int width, int top, int left, int bottom, int right, int lines, uint8_t attribute,
                  bool up) {
    int height = bottom - top + 1;
    if (lines == 0 || lines > height) lines = height;
    // Shifts read from the copy, so no cell takes a value that was already moved during this same
    // pass.
    Cells before = c;
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column) {
            // Scrolling up, row r takes row r + lines; scrolling down, it takes row r − lines.
            int from = up ? row + lines : row - lines;
            c[size_t(row * width + column)] = from >= top && from <= bottom
                                                  ? before[size_t(from * width + column)]
                                                  : std::make_pair(uint8_t(' '), attribute);
        }
}

TEST_F(Interrupts, VideoScrollsMatchTheModel) {
    std::mt19937 random(10);
    for (int round = 0; round < 200; ++round) {
        // Each round fills the page with random characters and attributes, so a wrongly moved cell
        // shows up.
        for (int32_t k = 0; k < 80 * 25; ++k) {
            write_image->pixels[2 * k] = uint8_t('A' + random() % 26);
            write_image->pixels[2 * k + 1] = uint8_t(random());
        }
        Cells expected = cells_of(write_image);
        // bottom falls in top..24 and right in left..79, so the window is never empty and always
        // lies inside 80×25; lines up to 29 reaches both 0 and counts larger than the window.
        int top = int(random() % 25), bottom = top + int(random() % (25 - top));
        int left = int(random() % 80), right = left + int(random() % (80 - left));
        int lines = int(random() % 30);
        uint8_t attribute = uint8_t(random());
        bool up = random() % 2;
        // AH=06h scrolls up and 07h scrolls down; AL is the line count, BH the fill attribute,
        // CH/CL the top-left corner and DH/DL the bottom-right corner.
        InterruptRegisters r = ah(up ? 0x06 : 0x07, uint8_t(lines));
        r.bx = make_word(attribute, 0);
        r.cx = make_word(uint8_t(top), uint8_t(left));
        r.dx = make_word(uint8_t(bottom), uint8_t(right));
        call(0x10, r);
        model_scroll(expected, 80, top, left, bottom, right, lines, attribute, up);
        ASSERT_EQ(cells_of(write_image), expected) << "round " << round;
    }
}

TEST_F(Interrupts, VideoWritesAndReadsCharacters) {
    set_cursor(3, 79, 0, 0, 0, 3);
    InterruptRegisters r = ah(0x09, 'Z');
    r.bx = make_word(0, 0x1E);
    // Four cells from a cursor near the end of row 3: two fill that row's last columns and two
    // carry on at the start of row 4.
    r.cx = 4;  // runs on to the next row
    call(0x10, r);
    EXPECT_EQ(row_text(write_image, 3).substr(78), "ZZ");
    EXPECT_EQ(row_text(write_image, 4).substr(0, 3), "ZZ ");
    EXPECT_EQ(attribute_at(write_image, 4, 2), 0x1E);
    EXPECT_EQ(write_image->cursor_row, 3) << "the cursor stays";
    EXPECT_EQ(write_image->cursor_column, 79);
    // 0Ah writes the character without an attribute, so 08h reads back 'q' with the 0x1E left by
    // 09h.
    r = ah(0x0A, 'q');
    r.cx = 1;
    call(0x10, r);
    r = call(0x10, ah(0x08));
    EXPECT_EQ(r.ax, make_word(0x1E, 'q')) << "0Ah keeps the attribute";
    // 0Eh teletype output advances the cursor one column, from 79 to 80.
    call(0x10, ah(0x0E, 'x'));
    EXPECT_EQ(write_image->cursor_column, 80) << "teletype output moves on";
}

TEST_F(Interrupts, VideoSetModeAndDacRegisters) {
    // Mode 13h shows as 13 in write_image->mode, and 0Fh reports it as 0x13 with 40 columns;
    // setting mode 3 returns write_image to mode 0 with width 80.
    call(0x10, ah(0x00, 0x13));
    ASSERT_EQ(write_image->mode, 13);
    InterruptRegisters r = call(0x10, ah(0x0F));
    EXPECT_EQ(low(r.ax), 0x13);
    EXPECT_EQ(high(r.ax), 40);
    // AX=1010h sets DAC register BX=5 to red DH=63, green CH=32 and blue CL=1; AX=1015h reads the
    // same register back.
    r = ah(0x10, 0x10);
    r.bx = 5;
    r.dx = make_word(63, 0);
    r.cx = make_word(32, 1);
    call(0x10, r);
    r = ah(0x10, 0x15);
    r.bx = 5;
    r = call(0x10, r);
    EXPECT_EQ(high(r.dx), 63);
    EXPECT_EQ(r.cx, make_word(32, 1));
    call(0x10, ah(0x00, 0x03));
    EXPECT_EQ(write_image->mode, 0);
    EXPECT_EQ(write_image->width, 80);
}

// ---- INT 16h

TEST_F(Interrupts, KeyboardReadsTheBiosBuffer) {
    // 01h only looks at the buffer: ZF is set when it is empty, and a key found stays in place.
    InterruptRegisters r = call(0x16, ah(0x01));
    EXPECT_TRUE(r.flags & FLAG_ZERO) << "no key yet";
    key_down('a');
    key_up('a');
    key_down(0x4800);  // Up
    key_up(0x4800);
    r = call(0x16, ah(0x01));
    EXPECT_FALSE(r.flags & FLAG_ZERO);
    // 'a' comes back as scan code 1Eh in the high byte and 61h in the low byte.
    EXPECT_EQ(r.ax, 0x1E61) << "scan code high, character low; still there";
    EXPECT_EQ(call(0x16, ah(0x00)).ax, 0x1E61);
    // The Up key is returned by 10h as 0x4800, with scan code 48h and character 0.
    EXPECT_EQ(call(0x16, ah(0x10)).ax, 0x4800);
    EXPECT_TRUE(call(0x16, ah(0x01)).flags & FLAG_ZERO);
    key_down(KEY_LEFT_SHIFT);
    // 02h returns the shift status byte, where bit 1 is the left Shift key.
    EXPECT_EQ(low(call(0x16, ah(0x02)).ax) & 2, 2) << "left shift in the status byte";
    key_up(KEY_LEFT_SHIFT);
}

// ---- INT 21h

int64_t fixed_seconds = 0;

TEST_F(Interrupts, DosDateAndTimeFollowTheCalendar) {
    // The calendar source returns fixed_seconds, so the date and time services see the chosen
    // instant; localtime_r of the same seconds gives the expected values.
    set_calendar_source([] { return fixed_seconds; });
    std::mt19937 random(21);
    for (int round = 0; round < 300; ++round) {
        // The seconds range from 400,000,000 to 2,399,999,999, roughly the years 1982 through
        // 2046.
        fixed_seconds = int64_t(random() % 2000000000u) + 400000000;
        time_t seconds = time_t(fixed_seconds);
        struct tm t {};
        ASSERT_NE(localtime_r(&seconds, &t), nullptr);
        InterruptRegisters r = call(0x21, ah(0x2A));
        EXPECT_EQ(r.cx, t.tm_year + 1900);
        EXPECT_EQ(r.dx, make_word(uint8_t(t.tm_mon + 1), uint8_t(t.tm_mday)));
        std::chrono::year_month_day date{std::chrono::year(t.tm_year + 1900),
                                         std::chrono::month(unsigned(t.tm_mon + 1)),
                                         std::chrono::day(unsigned(t.tm_mday))};
        // AL holds the weekday with 0 for Sunday, the same encoding as c_encoding.
        EXPECT_EQ(low(r.ax), std::chrono::weekday(std::chrono::sys_days(date)).c_encoding())
            << t.tm_year + 1900 << "-" << t.tm_mon + 1 << "-" << t.tm_mday;
        r = call(0x21, ah(0x2C));
        EXPECT_EQ(r.cx, make_word(uint8_t(t.tm_hour), uint8_t(t.tm_min)));
        EXPECT_EQ(high(r.dx), t.tm_sec);
        // DL holds hundredths of a second and only has to be below 100.
        EXPECT_LT(low(r.dx), 100);
    }
}

// An ASCIIZ text in the data area for DS:DX; its offset.
uint16_t place_text(const std::string& text, uint16_t offset = 0xF000) {
    // Copies the text with its terminating zero into the data area; the default offset 0xF000 and
    // the 0xF100 used by 47h are 256 bytes apart, which leaves room for these short paths.
    std::memcpy(ConventionalMemory + CONVENTIONAL_DATA_AREA + offset, text.c_str(), text.size() + 1);
    return offset;
}

TEST_F(Interrupts, DosFoldersAndDrive) {
    remember_program_folder();
    ASSERT_EQ(mkdir("games", 0755), 0);
    ASSERT_EQ(mkdir("games/space", 0755), 0);
    // 19h numbers drives from 0 for A, so 2 is C.
    EXPECT_EQ(low(call(0x21, ah(0x19)).ax), 2) << "drive C";
    InterruptRegisters r = ah(0x3B);
    // The DOS path C:\GAMES\SPACE reaches the lowercase folders games/space made above.
    r.dx = place_text("C:\\GAMES\\SPACE");
    r = call(0x21, r);
    EXPECT_EQ(r.flags & FLAG_CARRY, 0);
    r = ah(0x47);
    // 47h writes the current folder at DS:SI with no drive letter and no leading backslash.
    r.si = 0xF100;
    r = call(0x21, r);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(ConventionalMemory + CONVENTIONAL_DATA_AREA + 0xF100)),
              "GAMES\\SPACE");
    r = ah(0x3B);
    r.dx = place_text("\\NOWHERE");
    r = call(0x21, r);
    EXPECT_TRUE(r.flags & FLAG_CARRY);
    // A folder that does not exist sets the carry and gives AX=3.
    EXPECT_EQ(r.ax, 3);
    r = call(0x21, ah(0x36));
    // 36h gives 512 bytes per sector in CX; the free clusters in BX times the sectors per cluster
    // in AX must not be 0.
    EXPECT_EQ(r.cx, 512);
    EXPECT_GT(uint32_t(r.ax) * r.bx, 0u) << "free space in clusters";
}

TEST_F(Interrupts, DosFindFirstAndNext) {
    // Two plain .DAT files, a .txt file, a long name that does not fit 8.3, and a folder named
    // sub.dat; with CX=0, only ALPHA.DAT and BETA.DAT should match.
    spit("alpha.dat", "12345");
    spit("BETA.DAT", "");
    spit("gamma.txt", "x");
    spit("a-very-long-name.dat", "x");
    ASSERT_EQ(mkdir("sub.dat", 0755), 0);
    InterruptRegisters r = ah(0x1A);
    // 1Ah sets the DTA at offset 0xE000 of the data area, and the find calls write their results
    // there.
    r.dx = 0xE000;  // the DTA in the data area
    call(0x21, r);
    r = ah(0x4E);
    r.dx = place_text("*.DAT");
    r.cx = 0;  // plain files
    std::vector<std::pair<std::string, uint32_t>> found;
    const uint8_t* dta = ConventionalMemory + CONVENTIONAL_DATA_AREA + 0xE000;
    // 4Eh finds the first match and 4Fh each next one, until the carry is set.
    for (r = call(0x21, r); !(r.flags & FLAG_CARRY); r = call(0x21, ah(0x4F))) {
        // In the DTA, the 4-byte little-endian size is at 1Ah, the name at 1Eh, the attribute at
        // 15h and the date at 18h.
        uint32_t size = dta[0x1A] | dta[0x1B] << 8 | dta[0x1C] << 16 | uint32_t(dta[0x1D]) << 24;
        found.push_back({reinterpret_cast<const char*>(dta + 0x1E), size});
        EXPECT_EQ(dta[0x15], 0x20) << "archive";
        EXPECT_NE(dta[0x18] | dta[0x19] << 8, 0) << "a date";
    }
    EXPECT_EQ(r.ax, 18) << "no more files";
    // The entries are sorted first because the order of the directory listing is not fixed.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::pair<std::string, uint32_t>>{{"ALPHA.DAT", 5}, {"BETA.DAT", 0}}));
    r = ah(0x4E);
    r.dx = place_text("*.DAT");
    // With CX=10h, the folder sub.dat matches as well, with attribute 10h.
    r.cx = 0x10;  // folders too
    int folders = 0;
    for (r = call(0x21, r); !(r.flags & FLAG_CARRY); r = call(0x21, ah(0x4F))) folders += dta[0x15] == 0x10;
    EXPECT_EQ(folders, 1);
    r = ah(0x4E);
    r.dx = place_text("*.XYZ");
    // When nothing matches at the first call, AX is 2.
    EXPECT_EQ(call(0x21, r).ax, 2);
}

// ---- INT 33h

struct Pointer {
    // A screen mode, the pointer in page pixels, and the CX/DX coordinates that function 3 is
    // expected to report.
    int mode, page_x, page_y;
    uint16_t x, y;
};

TEST_F(Interrupts, MouseGivesVirtualCoordinates) {
    // Mode 13 doubles x (100 to 200); mode 12 is unchanged; in text mode, x 87 is cell column 10
    // and y 63 is cell row 3, reported as 10×8=80 and 3×8=24.
    const Pointer cases[] = {
        {13, 100, 50, 200, 50},   // 320 across: x doubled
        {12, 639, 479, 639, 479},
        {0, 8 * 10 + 7, 16 * 3 + 15, 80, 24},  // text: the cell's column and row times 8
    };
    for (const Pointer& c : cases) {
        fresh_screen(c.mode);
        // Function 0 resets the driver: AX=FFFFh means installed, and BX gives 2 buttons.
        InterruptRegisters r = call(0x33, InterruptRegisters{});
        EXPECT_EQ(r.ax, 0xFFFF) << "installed";
        EXPECT_EQ(r.bx, 2);
        mouse_x = c.page_x;
        mouse_y = c.page_y;
        r = InterruptRegisters{};
        r.ax = 3;
        r = call(0x33, r);
        EXPECT_EQ(r.cx, c.x) << "mode " << c.mode;
        EXPECT_EQ(r.dx, c.y) << "mode " << c.mode;
    }
}

TEST_F(Interrupts, MouseCountsPressesAndKeepsRanges) {
    fresh_screen(12);
    call(0x33, InterruptRegisters{});
    record_mouse_button(0, true, 10, 20);
    record_mouse_button(0, false, 11, 21);
    record_mouse_button(0, true, 30, 40);
    InterruptRegisters r{};
    // Function 5 for button BX=0 returns the button state in AX, the presses since the last call
    // in BX, and the last press position in CX/DX.
    r.ax = 5;
    r.bx = 0;
    r = call(0x33, r);
    EXPECT_EQ(r.ax & 1, 1) << "left held now";
    EXPECT_EQ(r.bx, 2) << "two presses";
    EXPECT_EQ(r.cx, 30);
    EXPECT_EQ(r.dx, 40);
    r = InterruptRegisters{};
    r.ax = 5;
    EXPECT_EQ(call(0x33, r).bx, 0) << "counted since the last call";
    r = InterruptRegisters{};
    // Function 6 counts the single release and gives its position, x 11.
    r.ax = 6;
    r = call(0x33, r);
    EXPECT_EQ(r.bx, 1);
    EXPECT_EQ(r.cx, 11);
    // Releases the button pressed at 30,40 before the range checks.
    record_mouse_button(0, false, 30, 40);
    // A range: the position stays inside it.
    r = InterruptRegisters{};
    // Function 7 limits x to 100..200, so a pointer at 500 is reported as 200.
    r.ax = 7, r.cx = 100, r.dx = 200;
    call(0x33, r);
    mouse_x = 500, mouse_y = 5;
    r = InterruptRegisters{};
    r.ax = 3;
    EXPECT_EQ(call(0x33, r).cx, 200);
    // A position set is reported until the pointer moves.
    r = InterruptRegisters{};
    // Function 4 sets the position, which is reported until mouse_x changes.
    r.ax = 4, r.cx = 150, r.dx = 300;
    call(0x33, r);
    r = InterruptRegisters{};
    r.ax = 3;
    r = call(0x33, r);
    EXPECT_EQ(r.cx, 150);
    EXPECT_EQ(r.dx, 300);
    mouse_x = 120;
    r = InterruptRegisters{};
    r.ax = 3;
    EXPECT_EQ(call(0x33, r).cx, 120);
    // Show and hide move the counter; the pointer shows at 0.
    r = InterruptRegisters{};
    // Function 1 raises the counter to 1 and function 2 brings it back to 0.
    r.ax = 1;
    call(0x33, r);
    EXPECT_EQ(mouse_pointer_wanted.load(), 1);
    r.ax = 2;
    call(0x33, r);
    EXPECT_EQ(mouse_pointer_wanted.load(), 0);
}

TEST_F(Interrupts, ServicesNotGivenSetTheCarryAndChangeNothing) {
    // Each pair is a service that is not given; AL=7 and BX=1234 must come back unchanged with the
    // carry set.
    for (auto [number, function] : {std::pair<int32_t, uint8_t>{0x21, 0x3D}, {0x10, 0x1B}, {0x13, 0x02}, {0x16, 0x05}}) {
        InterruptRegisters r = ah(function, 7);
        r.bx = 1234;
        InterruptRegisters out = call(number, r);
        EXPECT_TRUE(out.flags & FLAG_CARRY) << number;
        EXPECT_EQ(out.ax, r.ax);
        EXPECT_EQ(out.bx, 1234);
    }
    InterruptRegisters r{};
    // 0x21 is mouse function 33, which is not given either: the carry is set and no BASIC error is
    // recorded.
    r.ax = 0x21;  // mouse function 33
    EXPECT_TRUE(call(0x33, r).flags & FLAG_CARRY);
    EXPECT_EQ(take_error(), 0);
}

}  // namespace
