// KILL, NAME, CHDIR, MKDIR, RMDIR, FILES and the existence tests.
#include <algorithm>
#include <vector>

#include "files_fixture.h"
#include "tests/screen/fixture.h"

namespace {

// Each test also gets a fresh screen, so that FILES output can be read back from its rows.
class FileSystem : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        fresh_screen(0);
    }
    // The text rows of the screen, trailing blanks cut, up to the last
    // row that holds anything.
    std::vector<std::string> rows() {
        std::vector<std::string> all;
        for (int32_t r = 1; r <= 25; ++r) {
            std::string row = row_text(write_image, r);
            // On an all-blank row, find_last_not_of returns npos, and npos + 1 wraps to 0. The
            // whole row is then erased.
            row.erase(row.find_last_not_of(' ') + 1);
            all.push_back(row);
        }
        while (!all.empty() && all.back().empty()) all.pop_back();
        return all;
    }
};

TEST_F(FileSystem, KillByPattern) {
    spit("a.txt", "1");
    spit("b.txt", "2");
    spit("c.dat", "3");
    mkdir("d.txt", 0777);
    // The folder d.txt matches the pattern but is skipped without an error, while the two .txt
    // files are deleted.
    kill_files(text("*.txt"));
    EXPECT_EQ(error(), 0) << "the folder among the matches is passed over";
    EXPECT_EQ(access("a.txt", F_OK), -1);
    EXPECT_EQ(access("b.txt", F_OK), -1);
    EXPECT_EQ(access("c.dat", F_OK), 0);
    EXPECT_EQ(directory_exists(text("d.txt")), -1);
    // A pattern that matches only a folder, or nothing at all, gives 53.
    kill_files(text("d.*"));
    EXPECT_EQ(error(), 53) << "only a folder matches";
    kill_files(text("nothing*"));
    EXPECT_EQ(error(), 53);
    mkdir("sub", 0777);
    spit("sub/x1", "");
    spit("sub/x22", "");
    // A backslash separates folders, and ? stands for exactly one byte, so x1 goes and x22 stays.
    kill_files(text("sub\\x?"));
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(access("sub/x1", F_OK), -1);
    EXPECT_EQ(access("sub/x22", F_OK), 0) << "? is one byte";
    spit("[1].txt", "");
    // Brackets carry no pattern meaning, so the literal name "[1].txt" matches.
    kill_files(text("[1].txt"));
    EXPECT_EQ(error(), 0) << "brackets are ordinary bytes";
}

TEST_F(FileSystem, KillOfAnOpenFileIsRefused) {
    // A file held open by the program is refused with 55 and left on disk.
    open_as("busy", OUTPUT, 1);
    kill_files(text("busy"));
    EXPECT_EQ(error(), 55);
    EXPECT_EQ(access("busy", F_OK), 0);
}

TEST_F(FileSystem, KillOfAReadOnlyFileIsRefused) {
    // The checks run as an ordinary user, because root passes permission checks. Each exchange(0)
    // reads the error and clears it for the next KILL.
    std::string report = as_ordinary_user([] {
        spit("keep.dat", "1");
        chmod("keep.dat", 0444);
        spit("gone.txt", "2");
        std::string out;
        kill_files(text("keep.dat"));
        out += "kill keep.dat " + std::to_string(pending_error.exchange(0));
        out += access("keep.dat", F_OK) == 0 ? ", kept" : ", deleted";
        kill_files(text("*.dat"));
        out += "; kill *.dat " + std::to_string(pending_error.exchange(0));
        out += access("keep.dat", F_OK) == 0 ? ", kept" : ", deleted";
        kill_files(text("gone.txt"));
        out += "; kill gone.txt " + std::to_string(pending_error.exchange(0));
        out += access("gone.txt", F_OK) == 0 ? ", kept" : ", deleted";
        return out;
    });
    // The read-only file is refused with 55, both by name and by pattern, while the writable one
    // is deleted.
    EXPECT_EQ(report, "kill keep.dat 55, kept; kill *.dat 55, kept; kill gone.txt 0, deleted");
}

TEST_F(FileSystem, NameAndFolderErrors) {
    spit("old", "x");
    rename_file(text("old"), text("new"));
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(slurp("new"), "x");
    rename_file(text("old"), text("other"));
    // A missing source gives 53, moving a folder into itself gives 64, and a target folder that
    // does not exist gives 53.
    EXPECT_EQ(error(), 53);
    mkdir("dir", 0777);
    rename_file(text("dir"), text("dir/inside"));
    EXPECT_EQ(error(), 64) << "a folder into itself";
    rename_file(text("new"), text("nowhere/new"));
    EXPECT_EQ(error(), 53);

    // MKDIR of an existing folder and RMDIR of a non-empty one give 75. A missing parent or folder
    // gives 76, for CHDIR too.
    make_directory(text("dir"));
    EXPECT_EQ(error(), 75);
    make_directory(text("no/such"));
    EXPECT_EQ(error(), 76);
    spit("dir/f", "");
    remove_directory(text("dir"));
    EXPECT_EQ(error(), 75);
    remove_directory(text("missing"));
    EXPECT_EQ(error(), 76);
    change_directory(text("missing"));
    EXPECT_EQ(error(), 76);
    make_directory(text("made"));
    change_directory(text("made"));
    EXPECT_EQ(error(), 0);
    // Going back up is needed before "made" can be removed; directory_exists then reports 0.
    change_directory(text(".."));
    remove_directory(text("made"));
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(directory_exists(text("made")), 0);
}

TEST_F(FileSystem, NameNeverReplaces) {
    struct Case {
        const char* what;
        std::function<void()> make;
        const char *from, *to;
    } cases[] = {
        {"a file onto a file", [] { spit("a", "first"); spit("b", "second"); }, "a", "b"},
        {"a folder onto a file", [] { mkdir("d", 0777); spit("d/in", "inside"); spit("b", "second"); }, "d", "b"},
        {"a file onto an empty folder", [] { spit("a", "first"); mkdir("e", 0777); }, "a", "e"},
    };
    for (const Case& c : cases) {
        // Leftovers of the previous case are removed before the next case builds its files.
        if (std::system("rm -rf a b d e") != 0) {}
        c.make();
        rename_file(text(c.from), text(c.to));
        // Whatever the target is, NAME refuses with 75 and the source remains.
        EXPECT_EQ(error(), 75) << c.what;
        EXPECT_TRUE(file_exists(text(c.from)) || directory_exists(text(c.from))) << c.what;
    }
    // After the loop, a holds its text, and e is still a folder rather than replaced by a.
    EXPECT_EQ(slurp("a"), "first");
    EXPECT_EQ(directory_exists(text("e")), -1);
    if (std::system("rm -rf a b d e") != 0) {}
    spit("a", "first");
    spit("b", "second");
    rename_file(text("a"), text("b"));
    EXPECT_EQ(error(), 75);
    EXPECT_EQ(slurp("a"), "first");
    EXPECT_EQ(slurp("b"), "second");
}

TEST_F(FileSystem, TwoProgramsNamingFilesToOneNameLoseNeither) {
    // Let go together, each renames its own file to "target": one wins,
    // the other is refused, and both texts are still there.
    for (int run = 0; run < 20; ++run) {
        if (std::system("rm -f target one two") != 0) {}
        spit("one", "from one");
        spit("two", "from two");
        std::vector<std::unique_ptr<OtherProgram>> namers;
        for (const char* from : {"one", "two"}) {
            // Each child tells the test it is ready, then waits. The test hears both before
            // telling both, so the two renames start close together. The child's exit code is its
            // pending error.
            namers.push_back(std::make_unique<OtherProgram>([from](OtherProgram& me) {
                me.tell();
                me.hear();
                rename_file(text(from), text("target"));
                return pending_error.load();
            }));
        }
        for (auto& n : namers) n->hear();
        for (auto& n : namers) n->tell();
        int first = namers[0]->finish(), second = namers[1]->finish();
        // Exactly one rename succeeds (0) and the other is refused (75).
        EXPECT_TRUE((first == 0 && second == 75) || (first == 75 && second == 0)) << first << " " << second;
        std::string target = slurp("target");
        // If "one" won, the file "two" is the one left behind, still holding its own text.
        std::string left = first == 0 ? slurp("two") : slurp("one");
        EXPECT_EQ(target, first == 0 ? "from one" : "from two");
        EXPECT_EQ(left, first == 0 ? "from two" : "from one");
    }
}

TEST_F(FileSystem, Existence) {
    spit("f", "");
    mkdir("d", 0777);
    struct Case {
        const char* name;
        int32_t file, directory;
    } cases[] = {{"f", -1, 0}, {"d", 0, -1}, {"d\\", 0, -1}, {"missing", 0, 0}, {".", 0, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(file_exists(text(c.name)), c.file) << c.name;
        EXPECT_EQ(directory_exists(text(c.name)), c.directory) << c.name;
    }
    // The name is 3 bytes long with an embedded NUL; it must not be cut at the NUL and find "f".
    EXPECT_EQ(file_exists(text(std::string("f\0x", 3))), 0);
}

TEST_F(FileSystem, BadNames) {
    // Every byte value in a name: the layer opens exactly that name or
    // nothing, and never another file.
    for (int b = 1; b < 256; ++b) {
        // Separators and wildcards are skipped, since they would give the name another meaning.
        if (b == '/' || b == '\\' || b == '*' || b == '?') continue;
        std::string name = "n" + std::string(1, char(b));
        open_as(name, OUTPUT, 1);
        int32_t e = error();
        close_file(1, 1);
        // Any name that opened must exist under exactly that name and be deleted by KILL.
        if (e == 0) {
            EXPECT_EQ(file_exists(text(name)), -1) << b;
            kill_files(text(name));
            EXPECT_EQ(error(), 0) << b;
        }
    }
    std::vector<PlatformDirectoryEntry> left;
    int32_t ignored;
    platform_find_files("*", &left, &ignored);
    // Only . and .. left in the listing shows that no byte opened a different file that was left
    // behind.
    EXPECT_EQ(left.size(), 2u) << "only . and .. remain";
    open_as(std::string(5000, 'L'), OUTPUT, 1);
    EXPECT_NE(error(), 0);
    // Going up one level and back in by the folder's last name, and using the absolute path, both
    // land in the test folder as "up" and "abs".
    open_as("../" + folder.substr(folder.rfind('/') + 1) + "/up", OUTPUT, 1);
    EXPECT_EQ(error(), 0);
    close_file(1, 1);
    open_as(folder + "/abs", OUTPUT, 1);
    EXPECT_EQ(error(), 0);
    close_file(1, 1);
    EXPECT_EQ(file_exists(text("up")), -1);
    EXPECT_EQ(file_exists(text("abs")), -1);
}

TEST_F(FileSystem, FilesLayoutAndFreeSpace) {
    spit("NAME.TXT", "");
    spit("AB.C", "");
    mkdir("SUB", 0777);
    spit("SUB/INNER.BAS", "");
    // Other processes write to this disk too: the figure FILES shows lies
    // between the free space just before and just after it.
    long long before = platform_free_space(".");
    // An empty pattern lists the current folder.
    list_files(text(""), 0);
    long long after = platform_free_space(".");
    EXPECT_EQ(error(), 0);
    std::vector<std::string> screen = rows();
    ASSERT_GE(screen.size(), 3u);
    EXPECT_EQ(screen[0], folder) << "the current directory, as it is";
    std::string entries;
    for (size_t i = 1; i + 1 < screen.size(); ++i) entries += screen[i] + "\n";
    auto has = [&](const std::string& cell) { return entries.find(cell) != std::string::npos; };
    // A name is padded to 8 columns before its extension, and a folder shows <DIR>.
    EXPECT_TRUE(has("NAME    .TXT")) << entries;
    EXPECT_TRUE(has("AB      .C")) << entries;
    EXPECT_TRUE(has("SUB         <DIR>")) << entries;
    EXPECT_TRUE(has(".           <DIR>")) << entries;
    EXPECT_TRUE(has("..          <DIR>")) << entries;
    // Five entries of 18 columns: four on the first row, one on the next,
    // then the free-space line (trailing blanks are cut from the rows).
    EXPECT_EQ(screen.size(), 4u);
    // 4 × 18 − 1 = 71: the fourth cell ends one column short of its 18, as a 17-character "<DIR>"
    // cell does once rows() cuts its trailing blank.
    EXPECT_EQ(screen[1].size(), 4u * 18 - 1);
    std::string last = screen.back();
    ASSERT_GT(last.size(), 12u);
    EXPECT_EQ(last.substr(last.size() - 11), " Bytes free");
    EXPECT_EQ(last[0], ' ');
    // The number sits between the leading blank and the 11 characters of " Bytes free"; for " 123
    // Bytes free", substr(1, 15 − 12) gives "123".
    long long free = std::stoll(last.substr(1, last.size() - 12));
    EXPECT_GE(free, std::min(before, after));
    EXPECT_LE(free, std::max(before, after));
}

TEST_F(FileSystem, FilesShowsNamesAsTheyAre) {
    // Small letters stay small; a name too long for the 12 columns is
    // shown whole, then a blank.
    spit("name.txt", "");
    spit("Ab.c", "");
    spit("longer_name.text", "");
    mkdir("sub", 0777);
    list_files(text("*"), 1);
    EXPECT_EQ(error(), 0);
    std::string entries;
    for (const std::string& row : rows()) entries += row + "\n";
    for (const char* cell : {"name    .txt      ", "Ab      .c        ", "longer_name.text       ",
                             "sub         <DIR> "}) {
        std::string wanted = cell;
        // Rows lose their trailing blanks, so each expected cell is trimmed the same way before
        // the search.
        wanted.erase(wanted.find_last_not_of(' ') + 1);
        EXPECT_NE(entries.find(wanted), std::string::npos) << cell << " in\n" << entries;
    }
    // No uppercase copies appear, so names are not converted.
    EXPECT_EQ(entries.find("NAME"), std::string::npos) << entries;
    EXPECT_EQ(entries.find("SUB"), std::string::npos) << entries;
}

TEST_F(FileSystem, FilesOfAFolderAndErrors) {
    mkdir("SUB", 0777);
    spit("SUB/INNER.BAS", "");
    // A folder name with a trailing backslash lists its contents: the path row, one entry row and
    // the free-space line.
    list_files(text("SUB\\"), 1);
    EXPECT_EQ(error(), 0);
    std::vector<std::string> screen = rows();
    ASSERT_EQ(screen.size(), 3u);
    EXPECT_NE(screen[1].find("INNER   .BAS      "), std::string::npos) << screen[1];
    fresh_screen(0);
    // No match, or a folder that does not exist, gives 53.
    list_files(text("*.none"), 1);
    EXPECT_EQ(error(), 53);
    list_files(text("nowhere\\*"), 1);
    EXPECT_EQ(error(), 53);
}

}  // namespace
