// Names as DOS programs write them: drive letters stand for folders,
// existing files and folders are found in any case, new ones are made as
// written, and the file statements (OPEN, FILES, CHDIR, KILL) take them.
#include <sys/stat.h>

#include "files_fixture.h"
#include "runtime/files/dos_names.h"
#include "tests/screen/fixture.h"

namespace {

class DosNames : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        remember_program_folder();  // the test's folder is the program's
        unsetenv("FERIX_DRIVE_C");
        unsetenv("FERIX_DRIVE_D");
    }
    void TearDown() override {
        unsetenv("FERIX_DRIVE_D");
        FilesTest::TearDown();
    }
    std::string host(const std::string& dos) {
        std::string out;
        EXPECT_TRUE(dos_host_name(dos, &out)) << dos;
        return out;
    }
};

TEST_F(DosNames, DrivesCaseAndSeparators) {
    ASSERT_EQ(mkdir("game", 0777), 0);
    ASSERT_EQ(mkdir("game/Levels", 0777), 0);
    spit("game/scores.dat", "");
    spit("Exact.TXT", "");
    spit("EXACT.txt", "");
    std::string d = folder + "/d-drive";
    ASSERT_EQ(mkdir(d.c_str(), 0777), 0);
    setenv("FERIX_DRIVE_D", (d + "/").c_str(), 1);
    struct Case {
        const char* dos;
        std::string host;
    } cases[] = {
        {"C:\\GAME\\SCORES.DAT", folder + "/game/scores.dat"},
        {"c:\\game\\levels\\L1.MAP", folder + "/game/Levels/L1.MAP"},  // the new part as written
        {"\\GAME\\SCORES.DAT", folder + "/game/scores.dat"},         // the current drive's folder
        {"GAME\\SCORES.DAT", "game/scores.dat"},                     // from the current folder
        {"SCORES.DAT", "SCORES.DAT"},                                // nothing there: as written
        {"C:SCORES.DAT", folder + "/SCORES.DAT"},
        {"C:", folder},
        {"A:\\X.DAT", folder + "/X.DAT"},  // every drive is the program's folder by default
        {"D:\\NEW\\FILE.TXT", d + "/NEW/FILE.TXT"},
        {"Exact.TXT", "Exact.TXT"},  // one that exists as written is that one
        {"EXACT.txt", "EXACT.txt"},
        {"MISSING\\..\\GAME\\SCORES.DAT", "MISSING/../GAME/SCORES.DAT"},
        {"C:\\GAME\\*.DAT", folder + "/game/*.DAT"},  // patterns are matched by the search
        {"/tmp", "/tmp"},                              // a slash: the host's own name
        {"game\\", "game/"},
    };
    for (const Case& c : cases) EXPECT_EQ(host(c.dos), c.host) << c.dos;
    std::string out;
    EXPECT_FALSE(dos_host_name(std::string("A\0B", 3), &out));
}

TEST_F(DosNames, RelativeNamesOnADriveFollowTheCurrentFolder) {
    ASSERT_EQ(mkdir("sub", 0777), 0);
    ASSERT_EQ(chdir("sub"), 0);
    EXPECT_EQ(host("C:FILE.TXT"), folder + "/sub/FILE.TXT") << "the current folder is on drive C";
    EXPECT_EQ(host("C:\\FILE.TXT"), folder + "/FILE.TXT");
    std::string other = folder + "/other";
    ASSERT_EQ(mkdir(other.c_str(), 0777), 0);
    setenv("FERIX_DRIVE_D", other.c_str(), 1);
    EXPECT_EQ(host("D:FILE.TXT"), other + "/FILE.TXT") << "not on drive D: its folder";
}

TEST_F(DosNames, FileStatementsTakeThem) {
    // OPEN on a drive letter makes the file in the program's folder.
    open_as("C:\\ACCESS1.DAT", OUTPUT, 1);
    EXPECT_EQ(error(), 0);
    print_to_file(1, text("SAVED"), 0, 0, 1);
    close_file(1, 1);
    EXPECT_EQ(slurp(folder + "/ACCESS1.DAT"), "SAVED\r\n");
    // A file shipped in small letters opens by its name in capitals.
    ASSERT_EQ(mkdir("data", 0777), 0);
    spit("data/level1.txt", "ROOM\r\n");
    open_as("C:\\DATA\\LEVEL1.TXT", INPUT, 2);
    BasicString* line = string_new(0, 0);
    ::line_input(2, line);
    EXPECT_EQ(value_of(line), "ROOM");
    close_file(2, 1);
    EXPECT_EQ(error(), 0);
    // CHDIR with a drive letter, and the existence tests.
    change_directory(text("C:\\DATA"));
    EXPECT_EQ(error(), 0);
    char here[4096];
    ASSERT_EQ(getcwd(here, sizeof here), here);
    EXPECT_EQ(std::string(here), folder + "/data");
    EXPECT_EQ(file_exists(text("LEVEL1.TXT")), -1);
    EXPECT_EQ(directory_exists(text("C:\\DATA")), -1);
    // Patterns match in either case; KILL takes both.
    spit("a.tmp", "");
    spit("B.TMP", "");
    spit("c.txt", "");
    kill_files(text("*.TMP"));
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(access("a.tmp", F_OK), -1);
    EXPECT_EQ(access("B.TMP", F_OK), -1);
    EXPECT_EQ(access("c.txt", F_OK), 0);
    // A name without wildcards names one file exactly.
    spit("same.txt", "");
    spit("SAME.TXT", "");
    kill_files(text("SAME.TXT"));
    EXPECT_EQ(access("same.txt", F_OK), 0);
    EXPECT_EQ(access("SAME.TXT", F_OK), -1);
}

TEST_F(DosNames, FilesListsADriveInAnyCase) {
    fresh_screen(0);
    ASSERT_EQ(mkdir("saves", 0777), 0);
    spit("saves/slot1.sav", "");
    spit("saves/other.txt", "");
    list_files(text("C:\\SAVES\\*.SAV"), 1);
    EXPECT_EQ(error(), 0);
    std::string screen;
    for (int32_t r = 1; r <= 5; ++r) screen += row_text(write_image, r) + "\n";
    EXPECT_NE(screen.find("slot1   .sav"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("other"), std::string::npos) << screen;
}

}  // namespace
