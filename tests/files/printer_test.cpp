// The printer: LPRINT into the file FERIX_PRINTER names, with zones, the
// width of WIDTH LPRINT and LPOS; OPEN "LPT1:" adding to it; and the spool
// that goes to a system printer through lp, with a stand-in lp.
#include <sys/stat.h>

#include <random>

#include "files_fixture.h"
#include "runtime/screen/image_operations.h"
#include "runtime/system/printer.h"

namespace {

class Printer : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        printer_reset();
        setenv("FERIX_PRINTER", "paper.txt", 1);
    }
    void TearDown() override {
        printer_reset();
        unsetenv("FERIX_PRINTER");
        FilesTest::TearDown();
    }
    // LPRINT of items as the translator emits them: strings as they are,
    // numbers as their STR$ with a blank after; ',' a zone, ';' nothing.
    void lprint(std::initializer_list<std::pair<std::string, char>> items, bool line_end = true) {
        for (auto [item, separator] : items) printer_print(text(item), 0, separator == ',', 0);
        if (line_end) printer_print(text(""), 0, 0, 1);
    }
};

TEST_F(Printer, LprintWritesLinesWithZonesAndWidth) {
    lprint({{"NAME", ','}, {"SCORE", ';'}});
    EXPECT_EQ(printer_position(0), 1);
    lprint({{"AB", ';'}}, false);
    EXPECT_EQ(printer_position(0), 3) << "LPOS: where the next byte goes";
    lprint({{"", ','}, {"X", ';'}});
    EXPECT_EQ(slurp("paper.txt"), "NAME          SCORE\r\nAB            X\r\n") << "written by the statement's end";
    set_text_size(2, 10, 0, 1);  // WIDTH LPRINT 10
    lprint({{"ABCDEFGHIJKLMNO", ';'}});
    lprint({{"12345678", ','}, {"Z", ';'}});
    EXPECT_EQ(slurp("paper.txt"), "NAME          SCORE\r\nAB            X\r\nABCDEFGHIJ\r\nKLMNO\r\n12345678\r\nZ\r\n");
    set_text_size(2, 80, 0, 1);
    EXPECT_EQ(error(), 0);
}

// Under a width an item goes whole onto the next line when it would run
// past the end; only an item longer than a line is broken. SPC counts
// modulo the width. The printer lays lines out as PRINT # does a file with
// the same WIDTH #, so random lists must give the same bytes in both.
TEST_F(Printer, ItemsThatDoNotFitStartTheNextLine) {
    set_text_size(2, 10, 0, 1);  // WIDTH LPRINT 10
    lprint({{"ABCDEF", ';'}, {"GHIJK", ';'}});
    printer_spaces(23);  // 3 blanks
    lprint({{"X", ';'}});
    EXPECT_EQ(slurp("paper.txt"), "ABCDEF\r\nGHIJK\r\n   X\r\n");

    std::mt19937 random(20261214);
    open_as("same.txt", OUTPUT, 1);
    for (int list = 0; list < 300; ++list) {
        int width = 1 + int(random() % 30);
        set_text_size(2, width, 0, 1);
        set_file_width(1, width);
        for (int k = int(random() % 6); k > 0; --k) {
            std::string item(random() % 25, char('A' + random() % 26));
            int how = int(random() % 5);
            if (how == 3) {
                int column = int(random() % 40) - 3;
                printer_tab(column);
                print_tab_to_file(1, column);
            } else if (how == 4) {
                int count = int(random() % 70);
                printer_spaces(count);
                print_spaces_to_file(1, count);
            } else {
                printer_print(text(item), how == 1, how == 2, 0);
                print_to_file(1, text(item), how == 1, how == 2, 0);
            }
        }
        printer_print(text(""), 0, 0, 1);
        print_to_file(1, text(""), 0, 0, 1);
    }
    close_file(1, 1);
    set_text_size(2, 80, 0, 1);
    EXPECT_EQ(error(), 0);
    std::string printed = slurp("paper.txt");
    EXPECT_EQ(printed.substr(printed.find("   X\r\n") + 6), slurp("same.txt"));
}

TEST_F(Printer, OpenLpt1AddsToWhatThePrinterHas) {
    lprint({{"FIRST", ';'}});
    open_as("LPT1:", OUTPUT, 3);
    EXPECT_EQ(error(), 0);
    print_to_file(3, text("SECOND"), 0, 0, 1);
    close_file(3, 1);
    open_as("prn", APPEND, 4);
    print_to_file(4, text("THIRD"), 0, 0, 1);
    close_file(4, 1);
    EXPECT_EQ(slurp("paper.txt"), "FIRST\r\nSECOND\r\nTHIRD\r\n");
    for (int mode : {INPUT, RANDOM, BINARY}) {
        open_as("LPT1:", mode, 5);
        EXPECT_EQ(error(), 54) << mode;
    }
}

TEST_F(Printer, WithoutAFileNamedTheDefaultIsPrinterTxt) {
    unsetenv("FERIX_PRINTER");
    // A stand-in print system with no default destination: the file.
    ASSERT_EQ(mkdir("bin", 0777), 0);
    spit("bin/lpstat", "#!/bin/sh\necho 'no system default destination'\n");
    spit("bin/lp", "#!/bin/sh\nexit 0\n");
    chmod("bin/lpstat", 0755);
    chmod("bin/lp", 0755);
    std::string path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (folder + "/bin:" + path).c_str(), 1);
    unsetenv("PRINTER");
    unsetenv("LPDEST");
    lprint({{"HELLO", ';'}});
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(slurp("printer.txt"), "HELLO\r\n");
}

TEST_F(Printer, ASystemPrinterGetsTheSpoolAsOneJob) {
    unsetenv("FERIX_PRINTER");
    ASSERT_EQ(mkdir("bin", 0777), 0);
    spit("bin/lp", "#!/bin/sh\n[ \"$1\" = -- ] && shift\ncat \"$1\" >> " + folder + "/jobs\necho END >> " + folder +
                       "/jobs\n");
    chmod("bin/lp", 0755);
    std::string path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (folder + "/bin:" + path).c_str(), 1);
    setenv("PRINTER", "stand-in", 1);
    lprint({{"PAGE ONE", ';'}});
    lprint({{"LINE TWO", ';'}});
    EXPECT_EQ(access("paper.txt", F_OK), -1);
    EXPECT_EQ(access("jobs", F_OK), -1) << "nothing sent before the pause or the end";
    printer_send_pending();
    setenv("PATH", path.c_str(), 1);
    unsetenv("PRINTER");
    EXPECT_EQ(slurp("jobs"), "PAGE ONE\r\nLINE TWO\r\nEND\n");
}

}  // namespace
