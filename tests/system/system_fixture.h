// Shared helpers of the system and machine tests: a fresh temporary
// folder, files in it, and a run of the real threads in a child process.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <utility>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "runtime/core/startup_hooks.h"
#include "runtime/core/state.h"
#include "runtime/values/basic_string.h"

namespace fs = std::filesystem;

inline std::string text_of(const BasicString* s) {
    return std::string(reinterpret_cast<const char*>(s->chars), size_t(s->length));
}

inline BasicString* temporary(const std::string& text) {
    return string_from_bytes(text.data(), int32_t(text.size()));
}

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const fs::path& path, const std::string& text, bool executable = false) {
    std::ofstream(path, std::ios::binary) << text;
    if (executable) fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

// A script that writes each of its arguments followed by a zero byte to
// the file `out` beside it, then exits with `code`. The file appears
// whole (written aside, then renamed): a test that polls for it never
// reads half of it.
inline void write_recorder(const fs::path& path, int code = 0) {
    write_file(path,
               "#!/bin/sh\nd=$(dirname \"$0\")\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$d/out.part\"\n"
               "mv \"$d/out.part\" \"$d/out\"\nexit " +
                   std::to_string(code) + "\n",
               true);
}

// The recorder's arguments.
inline std::vector<std::string> recorded(const fs::path& folder) {
    std::vector<std::string> words;
    std::string all = read_file(folder / "out"), word;
    for (char c : all) {
        if (c) word += c;
        else words.push_back(std::exchange(word, {}));
    }
    return words;
}

inline bool wait_until(const std::function<bool()>& done, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ferix-system-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        string_store_reset();
        memory_startup();
        strings_startup();
        pending_error = 0;
        check_pending = 0;
        mark = string_mark();
    }
    void TearDown() override {
        string_cleanup(mark, 0);
        pending_error = 0;
        check_pending = 0;
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
    int32_t mark = 1;
};
