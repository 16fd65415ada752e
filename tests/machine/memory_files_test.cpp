// BSAVE and BLOAD: a SCREEN 13 picture and a text screen saved and loaded
// back onto the page, a file with a DOS header written by hand from the
// format, offsets that wrap within the segment, and the errors.
#include <cstring>
#include <random>

#include "runtime/machine/memory_files.h"
#include "tests/machine/machine_fixture.h"

namespace {

class MemoryFiles : public Machine {};

std::string header(uint16_t segment, uint16_t offset, uint16_t length) {
    const uint8_t h[7] = {0xFD, uint8_t(segment), uint8_t(segment >> 8), uint8_t(offset),
                          uint8_t(offset >> 8), uint8_t(length), uint8_t(length >> 8)};
    return std::string(reinterpret_cast<const char*>(h), 7);
}

TEST_F(MemoryFiles, Screen13PictureComesBackPixelForPixel) {
    fresh_screen(13);
    std::mt19937 random(13);
    std::string picture(64000, '\0');
    for (char& p : picture) p = char(random());
    std::memcpy(write_image->pixels, picture.data(), picture.size());
    def_seg(0xA000, 1);
    bsave(text("PICTURE.BSV"), 0, 64000);
    ASSERT_EQ(take_error(), 0);
    EXPECT_EQ(slurp("PICTURE.BSV"), header(0xA000, 0, 64000) + picture);
    std::memset(write_image->pixels, 0, 64000);
    def_seg(0, 0);
    bload(text("picture.bsv"), 0, 0);  // at the segment the file names; any case
    ASSERT_EQ(take_error(), 0);
    EXPECT_EQ(std::memcmp(write_image->pixels, picture.data(), 64000), 0);
}

TEST_F(MemoryFiles, TextScreenComesBackCellForCell) {
    fresh_screen(0);
    for (int row = 1; row <= 25; ++row) {
        set_cursor(row, 1, 0, 0, 0, 3);
        write_image->foreground = uint32_t(row % 16);
        print("row " + std::to_string(row) + std::string(size_t(row), '*'));
    }
    std::string cells(reinterpret_cast<char*>(write_image->pixels), 4000);
    def_seg(0xB800, 1);
    bsave(text("SCREEN.BIN"), 0, 4000);
    clear_screen(0, 0, 0);
    ASSERT_NE(std::memcmp(write_image->pixels, cells.data(), 4000), 0);
    bload(text("SCREEN.BIN"), 0, 1);  // at offset 0 of the current segment
    ASSERT_EQ(take_error(), 0);
    EXPECT_EQ(std::memcmp(write_image->pixels, cells.data(), 4000), 0);
    EXPECT_EQ(row_text(write_image, 7).substr(0, 12), "row 7*******");
}

TEST_F(MemoryFiles, FileMadeOnDosLoadsWhereItsHeaderSays) {
    spit("DOS.BIN", header(0x2000, 0x0010, 5) + "ABCDE" + "\x1a");
    bload(text("DOS.BIN"), 0, 0);
    ASSERT_EQ(take_error(), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(ConventionalMemory + 0x20010), 5), "ABCDE");
    // Given an offset, at that offset of the current segment instead.
    def_seg(0x3000, 1);
    bload(text("DOS.BIN"), 100, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(ConventionalMemory + 0x30000 + 100), 5), "ABCDE");
    // A header promising more than the file has loads what it has.
    spit("SHORT.BIN", header(0x3000, 0x200, 1000) + "xyz");
    bload(text("SHORT.BIN"), 0, 0);
    EXPECT_EQ(take_error(), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(ConventionalMemory + 0x30200), 3), "xyz");
}

TEST_F(MemoryFiles, OffsetsWrapWithinTheSegment) {
    def_seg(0x4000, 1);
    for (int k = 0; k < 4; ++k) poke(int32_t(0xFFFE + k) & 0xFFFF, 'a' + k);
    bsave(text("WRAP.BIN"), -2, 4);  // &HFFFE as an INTEGER
    EXPECT_EQ(slurp("WRAP.BIN"), header(0x4000, 0xFFFE, 4) + "abcd");
    std::memset(ConventionalMemory + 0x40000, 0, 65536);
    bload(text("WRAP.BIN"), 0, 0);
    EXPECT_EQ(peek(0xFFFE), 'a');
    EXPECT_EQ(peek(0xFFFF), 'b');
    EXPECT_EQ(peek(0), 'c');
    EXPECT_EQ(peek(1), 'd');
    EXPECT_EQ(ConventionalMemory[0x50000], 0) << "nothing past the segment's end";
    EXPECT_EQ(take_error(), 0);
}

TEST_F(MemoryFiles, Errors) {
    spit("PLAIN.TXT", "not a memory image");
    struct Case {
        const char* name;
        int32_t error;
    } cases[] = {{"PLAIN.TXT", 54}, {"MISSING.BIN", 53}, {"NOFOLDER\\X.BIN", 76}};
    for (const Case& c : cases) {
        bload(text(c.name), 0, 0);
        EXPECT_EQ(take_error(), c.error) << c.name;
    }
    spit("EMPTY.BIN", "");
    bload(text("EMPTY.BIN"), 0, 0);
    EXPECT_EQ(take_error(), 54);
    bsave(text("X.BIN"), 65536, 1);
    EXPECT_EQ(take_error(), 6);
    bload(text("DOS.BIN"), -65537, 1);
    EXPECT_EQ(take_error(), 6);
}

}  // namespace
