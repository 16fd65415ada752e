// The corpus: every program under corpus/ runs in-process without a window
// and its screen (page 0, a text page) must read as the lines after "'>" at
// the end of its source. Each program runs in a fresh process.
// Marks in a program's comments:
//   '> a row of the screen it must show at its END
//   '< a line typed to it (each key, then Enter)
//   '^ keys pressed by their KeyCodes, e.g. 15104 (F1); a word @text
//      first waits until the screen shows text
//   '! a message box it must show ("caption: text"), answered Yes
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/message_box.h"

#include "runtime/core/clock.h"
#include "runtime/core/memory.h"
#include "runtime/core/program.h"
#include "runtime/core/startup_hooks.h"
#include "runtime/screen/image.h"
#include "runtime/window/keyboard.h"
#include "runtime/window/timing.h"
#include "tests/compiler/corpus_registry.h"

namespace {

// The comment lines of a program that start with mark ("'>" the screen
// it must show, "'<" the lines typed to it), without the mark and a blank.
std::vector<std::string> marked_lines(const std::string& name, const char* mark) {
    std::ifstream in(std::string(CORPUS_DIR) + "/" + name + ".bas");
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(mark, 0) == 0) rows.push_back(line.size() > 3 ? line.substr(3) : "");
    }
    return rows;
}
std::vector<std::string> expected_screen(const std::string& name) { return marked_lines(name, "'>"); }

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// END's prompt, wrapped (-Wl,--wrap) to tell the harness that the program
// has reached its end and waits for a key.
std::atomic<bool> end_prompt_shown{false};
}  // namespace
extern "C" void __real__Z15end_show_promptv();
extern "C" void __wrap__Z15end_show_promptv() {
    __real__Z15end_show_promptv();
    end_prompt_shown = true;
}
namespace {

// Page 0's text rows, trailing blanks dropped. This thread reads while the
// program may be changing the screen (SCREEN, WIDTH), so the page record
// is read once and its cells only where a text page keeps them, in the
// video memory of ConventionalMemory, which is never freed: a read in the
// middle of a change sees a half-made screen (read again later), never
// freed memory.
std::vector<std::string> screen_rows() {
    std::vector<std::string> rows;
    const ImageRecord* page = image_at(page_image_index(0));
    if (!page || !page->is_text) return rows;
    const int32_t width = page->width, height = page->height;
    const uint8_t* cells = page->pixels;
    const uint8_t* memory = ConventionalMemory;
    if (width <= 0 || height <= 0 || !cells || cells < memory ||
        cells + size_t(width) * size_t(height) * 2 > memory + CONVENTIONAL_MEMORY_SIZE)
        return rows;
    for (int r = 0; r < height; ++r) {
        std::string row;
        for (int c = 0; c < width; ++c) row += char(cells[(r * width + c) * 2]);
        rows.push_back(trimmed(row));
    }
    return rows;
}

// The '< and '^ lines in their order, each with its mark's second character.
std::vector<std::pair<char, std::string>> typing_script(const std::string& name) {
    std::ifstream in(std::string(CORPUS_DIR) + "/" + name + ".bas");
    std::vector<std::pair<char, std::string>> script;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("'<", 0) == 0 || line.rfind("'^", 0) == 0)
            script.emplace_back(line[1], line.size() > 3 ? line.substr(3) : "");
    }
    return script;
}

void press(int32_t code) {
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    key_down(code);
    key_up(code);
}

// Types each '< line and Enter, one key at a time, as the window would, and
// presses the keys of each '^ line.
void type_script(std::vector<std::pair<char, std::string>> script) {
    for (const auto& [mark, line] : script) {
        if (mark == '<') {
            for (unsigned char c : line + "\r") press(c);
            continue;
        }
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            if (word[0] != '@') {
                press(std::atoi(word.c_str()));
                continue;
            }
            for (bool shown = false; !shown; std::this_thread::sleep_for(std::chrono::milliseconds(5)))
                for (const auto& row : screen_rows())
                    if (row.find(word.substr(1)) != std::string::npos) shown = true;
        }
    }
}

// Message boxes: recorded as "caption: text" (lines joined by blanks) and
// answered Yes, so that the program goes on.
std::mutex boxes_lock;
std::vector<std::string> boxes_shown;
MessageBoxAnswer recording_box(const char* text, const char* caption, MessageBoxButtons) {
    std::string box = std::string(caption) + ": " + text;
    for (char& c : box)
        if (c == '\n') c = ' ';
    std::lock_guard<std::mutex> guard(boxes_lock);
    boxes_shown.push_back(box);
    return MessageBoxAnswer::yes;
}

std::atomic<int64_t> virtual_ms{1000};
int64_t corpus_clock() { return virtual_ms.load(); }
void corpus_wait(uint32_t ms) {
    virtual_ms.fetch_add(ms);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// Runs the program until END shows its prompt on the last row, then
// compares the rows above it.
[[noreturn]] void run_and_compare(const CorpusProgram& entry, const std::string& folder) {
    set_clock_source(corpus_clock);
    set_wait_function(corpus_wait);
    platform_set_message_box_hook(recording_box);
    static char name[] = "corpus";
    static char* argv[] = {name, nullptr};
    runtime_startup(1, argv, entry.program);
    // Files the program makes land in its own fresh folder, which is also
    // the folder its drive letters stand for.
    if (chdir(folder.c_str()) != 0) _exit(3);
    remember_program_folder();
    runtime_start_threads();
    std::thread typist(type_script, typing_script(entry.name));
    typist.detach();
    // The screen is read once the program waits at END, when it changes
    // the screen no more: reading it while SCREEN or WIDTH replace pages
    // could meet a page table or page being freed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!end_prompt_shown.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::vector<std::string> rows;
    if (end_prompt_shown.load()) rows = screen_rows();
    if (rows.empty() || rows.back() != "Press any key to continue") {
        std::fprintf(stderr, "%s: the program did not reach its end\n", entry.name);
        for (const auto& r : rows) std::fprintf(stderr, "| %s\n", r.c_str());
        _exit(1);
    }
    rows.pop_back();
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    std::vector<std::string> expected = expected_screen(entry.name);
    while (!expected.empty() && trimmed(expected.back()).empty()) expected.pop_back();
    for (auto& e : expected) e = trimmed(e);
    if (rows != expected) {
        std::fprintf(stderr, "%s: the screen differs\n--- expected\n", entry.name);
        for (const auto& r : expected) std::fprintf(stderr, "| %s\n", r.c_str());
        std::fprintf(stderr, "--- shown\n");
        for (const auto& r : rows) std::fprintf(stderr, "| %s\n", r.c_str());
        std::lock_guard<std::mutex> guard(boxes_lock);
        for (const auto& b : boxes_shown) std::fprintf(stderr, "box: %s\n", b.c_str());
        _exit(1);
    }
    std::lock_guard<std::mutex> guard(boxes_lock);
    if (boxes_shown != marked_lines(entry.name, "'!")) {
        std::fprintf(stderr, "%s: the message boxes differ\n--- expected\n", entry.name);
        for (const auto& b : marked_lines(entry.name, "'!")) std::fprintf(stderr, "| %s\n", b.c_str());
        std::fprintf(stderr, "--- shown\n");
        for (const auto& b : boxes_shown) std::fprintf(stderr, "| %s\n", b.c_str());
        _exit(1);
    }
    _exit(0);
}

class Corpus : public ::testing::TestWithParam<const CorpusProgram*> {};

TEST_P(Corpus, ShowsItsExpectedScreen) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_FALSE(expected_screen(GetParam()->name).empty()) << "no '> lines in " << GetParam()->name;
    std::string folder = (std::filesystem::temp_directory_path() / "ferix-corpus-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    EXPECT_EXIT(run_and_compare(*GetParam(), folder), ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}

std::vector<const CorpusProgram*> corpus_programs() {
    std::vector<const CorpusProgram*> out;
    for (const CorpusProgram* p = CORPUS_PROGRAMS; p->name; ++p) out.push_back(p);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Compiler, Corpus, ::testing::ValuesIn(corpus_programs()),
                         [](const ::testing::TestParamInfo<const CorpusProgram*>& info) {
                             return std::string(info.param->name);
                         });

}  // namespace
