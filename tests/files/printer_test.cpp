// The printer: LPRINT into the file FERIX_PRINTER names, with zones, the
// width of WIDTH LPRINT and LPOS; OPEN "LPT1:" adding to it; and the spool
// that goes to a system printer through lp, with a stand-in lp.
#include <sys/stat.h>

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
