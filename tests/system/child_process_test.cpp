// Starting child processes: the folder a child starts in.
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/child_process.h"
#include "tests/system/system_fixture.h"

namespace {

class ChildProcess : public TempFolder {
protected:
    // Starts /bin/sh -c script with the arguments in directory (null: the
    // current one), hidden, and gives its exit code; -1 when it did not
    // start.
    int32_t run_in(const char* directory, const std::string& script, const std::vector<std::string>& arguments = {}) {
        std::vector<const char*> argv{"sh", "-c", script.c_str(), "sh"};
        for (const auto& a : arguments) argv.push_back(a.c_str());
        argv.push_back(nullptr);
        PlatformChild child = platform_child_start("/bin/sh", argv.data(), directory, true);
        if (!child) return -1;
        int32_t code = -1;
        EXPECT_TRUE(platform_child_wait(child, 10000, &code));
        return code;
    }
};

// The child writes its working folder (as the system resolves it) to a
// file named by absolute path, so the file lands in the same place
// whatever folder it starts in.
TEST_F(ChildProcess, StartsInTheGivenFolder) {
    const fs::path report = folder / "cwd";
    const char* print_cwd = "pwd -P > \"$1\"";
    const std::vector<fs::path> folders = {folder / "plain", folder / "with blank", folder / "quote\"and'$(x)",
                                           folder / "a" / "b" / "c"};
    for (const fs::path& f : folders) {
        fs::create_directories(f);
        fs::remove(report);
        ASSERT_EQ(run_in(f.c_str(), print_cwd, {report.string()}), 0) << f;
        EXPECT_EQ(read_file(report), fs::canonical(f).string() + "\n") << f;
    }
    // A relative folder is taken from this process's own folder.
    const fs::path here = fs::current_path();
    fs::current_path(folder);
    fs::remove(report);
    int32_t code = run_in("a/b", print_cwd, {report.string()});
    fs::current_path(here);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(read_file(report), fs::canonical(folder / "a" / "b").string() + "\n");
}

TEST_F(ChildProcess, WithoutAFolderItStartsInThisProcesssFolder) {
    const fs::path report = folder / "cwd";
    const fs::path here = fs::current_path();
    fs::current_path(folder);
    int32_t code = run_in(nullptr, "pwd -P > \"$1\"", {report.string()});
    fs::current_path(here);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(read_file(report), fs::canonical(folder).string() + "\n");
}

TEST_F(ChildProcess, AFolderThatCannotBeEnteredStartsNothing) {
    const fs::path ran = folder / "ran";
    const std::string script = "touch \"$1\"";
    write_file(folder / "a file", "not a folder");
    for (const fs::path& f : {folder / "missing", folder / "a file"}) {
        EXPECT_EQ(run_in(f.c_str(), script, {ran.string()}), -1) << f;
        EXPECT_FALSE(fs::exists(ran)) << f;
    }
    // The same child starts where it can enter.
    EXPECT_EQ(run_in(folder.c_str(), script, {ran.string()}), 0);
    EXPECT_TRUE(fs::exists(ran));
}

}  // namespace
