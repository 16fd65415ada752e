// Console layout: each program of layout/ runs as a console program in a
// pipe, and what it writes must be the text that an 80-column window page
// shows for the same program (read back from the page in-process), byte
// for byte apart from trailing blanks.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/program.h"
#include "runtime/screen/font.h"
#include "runtime/screen/image.h"
#include "tests/console/layout_registry.h"

extern char** environ;

namespace {

std::atomic<bool> end_prompt_shown{false};

}  // namespace

extern "C" void __real__Z15end_show_promptv();
extern "C" void __wrap__Z15end_show_promptv() {
    __real__Z15end_show_promptv();
    end_prompt_shown = true;
}

namespace {

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Lines without trailing blanks, and without the empty lines at the end.
// The free space FILES reports changes from one moment to the next.
std::vector<std::string> normalised(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (std::string line : lines) {
        line = trimmed(line);
        size_t bytes_free = line.find(" Bytes free");
        if (bytes_free != std::string::npos) line = "N" + line.substr(bytes_free);
        out.push_back(line);
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

// A cell of a graphics page read back as the character whose 8x16 glyph
// it shows in any colour on background 0; '?' for anything else.
char graphics_cell_text(const ImageRecord* page, int32_t row, int32_t column) {
    uint8_t ink[16];
    for (int32_t r = 0; r < 16; ++r) {
        ink[r] = 0;
        for (int32_t x = 0; x < 8; ++x)
            if (page->pixels[size_t(row * 16 + r) * page->width + size_t(column * 8 + x)] != 0)
                ink[r] |= uint8_t(0x80 >> x);
    }
    for (int32_t pass = 0; pass < 2; ++pass)
        for (int32_t code = 0; code < 256; ++code) {
            bool ascii = code >= 32 && code < 127;
            if (ascii != (pass == 0)) continue;
            if (std::equal(ink, ink + 16, &GLYPH_ROWS_8X16[code * 16])) return char(code);
        }
    return '?';
}

// The rows of page 0 as text.
std::vector<std::string> page_rows() {
    std::vector<std::string> rows;
    const ImageRecord* page = image_at(page_image_index(0));
    if (page->is_text) {
        for (int32_t r = 0; r < page->height; ++r) {
            std::string row;
            for (int32_t c = 0; c < page->width; ++c) row += char(page->pixels[2 * (r * page->width + c)]);
            rows.push_back(row);
        }
    } else if (page->font == 16 && page->bytes_per_pixel == 1) {
        for (int32_t r = 0; r < page->height / 16; ++r) {
            std::string row;
            for (int32_t c = 0; c < page->width / 8; ++c) row += graphics_cell_text(page, r, c);
            rows.push_back(row);
        }
    }
    return rows;
}

// In a child process: runs the program as the window would, waits for
// END's prompt and writes the page's rows above it to the file.
[[noreturn]] void run_on_page(const TranslatedProgram* program, const std::string& file) {
    static char name[] = "layout";
    static char* argv[] = {name, nullptr};
    runtime_startup(1, argv, program);
    runtime_start_threads();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!end_prompt_shown.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!end_prompt_shown.load()) _exit(2);
    std::vector<std::string> rows = page_rows();
    if (rows.empty() || trimmed(rows.back()) != "Press any key to continue") _exit(3);
    rows.pop_back();
    std::ofstream out(file, std::ios::binary);
    for (const auto& r : rows) out << r << '\n';
    out.close();
    _exit(out ? 0 : 4);
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs the console program with standard output to a pipe and no
// terminal anywhere; its output and exit code.
std::string run_in_pipe(const std::string& path, int* exit_code) {
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid;
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
        int status = 0;
        waitpid(pid, &status, 0);
        *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else {
        *exit_code = -1;
    }
    close(out[0]);
    return text;
}

class Layout : public ::testing::TestWithParam<const LayoutProgram*> {
protected:
    void SetUp() override {
        // The death test's child runs this again: it takes the parent's folder.
        if (const char* made = std::getenv("CONSOLE_FIXTURE")) {
            folder_ = made;
            return;
        }
        folder_ = (std::filesystem::temp_directory_path() / "ferix-console-XXXXXX").string();
        ASSERT_NE(mkdtemp(folder_.data()), nullptr);
        // The folder FILES lists: names short and long, a folder.
        for (const char* name : {"A.TXT", "readme.txt", "NOTES.TXT", "DATA.BAS", "a_longer_name.dat", "x"})
            std::ofstream(folder_ + "/" + name) << "text";
        std::filesystem::create_directory(folder_ + "/SUB");
        setenv("CONSOLE_FIXTURE", folder_.c_str(), 1);
        // The raw code page bytes, to compare with the page's cells.
        setenv("FERIX_RAW", "1", 1);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder_);
        unsetenv("CONSOLE_FIXTURE");
    }
    std::string folder_;
};

TEST_P(Layout, PipeWritesWhatThePageShows) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const LayoutProgram& program = *GetParam();
    std::string page_file = folder_ + ".page";  // beside the folder FILES lists
    EXPECT_EXIT(run_on_page(program.program, page_file), ::testing::ExitedWithCode(0), "");
    std::ifstream in(page_file, std::ios::binary);
    std::stringstream page_text;
    page_text << in.rdbuf();
    std::filesystem::remove(page_file);
    std::vector<std::string> page = normalised(lines_of(page_text.str()));
    ASSERT_FALSE(page.empty());

    int code = 0;
    std::string written = run_in_pipe(std::string(CONSOLE_BUILD_DIR) + "/console_layout_" + program.name, &code);
    EXPECT_EQ(code, 0);
    std::vector<std::string> stream = normalised(lines_of(written));
    EXPECT_EQ(stream, page) << "the pipe wrote:\n" << written << "\nthe page shows:\n" << page_text.str();
}

std::vector<const LayoutProgram*> layout_programs() {
    std::vector<const LayoutProgram*> out;
    for (const LayoutProgram* p = LAYOUT_PROGRAMS; p->name; ++p) out.push_back(p);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Console, Layout, ::testing::ValuesIn(layout_programs()),
                         [](const ::testing::TestParamInfo<const LayoutProgram*>& info) {
                             return std::string(info.param->name);
                         });

}  // namespace
