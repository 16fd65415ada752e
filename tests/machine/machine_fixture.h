// Machine tests: conventional memory and the string store started once,
// the screen of the screen tests, a fresh temporary folder as the current
// directory, and a clean error state per test.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "runtime/core/memory.h"
#include "runtime/core/startup_hooks.h"
#include "runtime/core/state.h"
#include "runtime/values/basic_string.h"
#include "tests/files/bytes.h"
#include "tests/screen/fixture.h"

class Machine : public ::testing::Test {
protected:
    void SetUp() override {
        static bool started = false;
        if (!started) {
            started = true;
            memory_startup();
            string_store_reset();
            strings_startup();
        }
        fresh_screen(0);
        pending_error = 0;
        check_pending = 0;
        def_seg(0, 0);
        char pattern[] = "/tmp/ferix-machine-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        ASSERT_EQ(getcwd(previous, sizeof previous), previous);
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }
    void TearDown() override {
        close_all_files();
        ASSERT_EQ(chdir(previous), 0);
        std::string command = "rm -rf '" + folder + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        pending_error = 0;
        check_pending = 0;
        def_seg(0, 0);
    }
    int32_t take_error() { return pending_error.exchange(0); }
    std::string folder;
    char previous[4096];
};
