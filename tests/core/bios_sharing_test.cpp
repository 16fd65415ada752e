// The BIOS data area is written by other threads (keyboard callbacks, the
// housekeeping tick count) while the program reads and writes it with PEEK,
// POKE and copies. Head and tail are words; a byte of either goes through
// its word.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "core_fixture.h"
#include "runtime/core/memory.h"
#include "runtime/core/program.h"
#include "runtime/window/input.h"
#include "runtime/window/keyboard.h"

namespace {

class BiosDataArea : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        def_seg(0, 1);
    }
    void TearDown() override {
        def_seg(0, 0);
        bios_word(0x41A).store(0x1E);
        bios_word(0x41C).store(0x1E);
        CoreTest::TearDown();
    }
};

// A byte of head or tail read or written by itself is that byte of the
// little-endian word, and leaves the other byte alone.
TEST_F(BiosDataArea, BytesOfHeadAndTailAreBytesOfTheirWords) {
    struct Case {
        uint32_t offset;
        uint8_t value;
        uint16_t head, tail;  // the words afterwards
    };
    bios_word(0x41A).store(0x1E);
    bios_word(0x41C).store(0x24);
    const Case cases[] = {
        {0x41A, 0x30, 0x0030, 0x0024},
        {0x41B, 0x12, 0x1230, 0x0024},
        {0x41C, 0x3C, 0x1230, 0x003C},
        {0x41D, 0xFF, 0x1230, 0xFF3C},
        {0x41B, 0x00, 0x0030, 0xFF3C},
    };
    for (const auto& c : cases) {
        poke(int32_t(c.offset), c.value);
        EXPECT_EQ(bios_word(0x41A).load(), c.head) << std::hex << c.offset;
        EXPECT_EQ(bios_word(0x41C).load(), c.tail) << std::hex << c.offset;
        EXPECT_EQ(peek(int32_t(c.offset)), c.value) << std::hex << c.offset;
        EXPECT_EQ(peek(0x41A) | peek(0x41B) << 8, c.head);
        EXPECT_EQ(peek(0x41C) | peek(0x41D) << 8, c.tail);
    }
}

// Copies and fills over the area agree byte for byte with PEEK, whatever the
// alignment of the range, and write the words as POKE would.
TEST_F(BiosDataArea, CopiesAndFillsMatchPeekAndPoke) {
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        uint8_t pattern[0x100];
        for (auto& b : pattern) b = uint8_t(random());
        uint32_t first = 0x400 + random() % 0x60, count = 1 + random() % 0x40;
        shared_memory_copy(ConventionalMemory + first, pattern, count);
        for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(peek(int32_t(first + i)), pattern[i]) << first + i;
        uint8_t back[0x100] = {};
        shared_memory_copy(back, ConventionalMemory + first, count);
        ASSERT_EQ(std::memcmp(back, pattern, count), 0);
        uint8_t value = uint8_t(random());
        shared_memory_fill(ConventionalMemory + first, value, count);
        for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(peek(int32_t(first + i)), value) << first + i;
    }
}

// The program thread's everyday idioms over the shared words while keys
// arrive and the tick count moves: t = PEEK(&H46C), the head and tail, and
// the buffer flush POKE &H41A, PEEK(&H41C). Run in a process of its own
// with the real threads; the thread checker watches it in its build.
std::atomic<int> keys_done{0};
std::atomic<int> verdict{-1};

int bios_loop() {
    def_seg(0, 1);
    int ticks_seen = 0, last_tick = peek(0x46C), flushes = 0;
    uint8_t key[2];
    for (int pass = 0; !keys_done.load() || pass < 200; ++pass) {
        int tick = peek(0x46C);
        if (tick != last_tick) ++ticks_seen, last_tick = tick;
        int head = peek(0x41A) | peek(0x41B) << 8, tail = peek(0x41C) | peek(0x41D) << 8;
        for (int pointer : {head, tail})
            if (pointer < 0x1E || pointer > 0x3C || pointer % 2) return 10;
        if (pass % 3 == 0) {
            poke(0x41A, peek(0x41C));
            ++flushes;
        } else {
            take_bios_key(key);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // Quiet now: a flush empties the buffer.
    poke(0x41A, peek(0x41C));
    if (take_bios_key(key) != 0) return 11;
    if (ticks_seen == 0) return 12;  // housekeeping moves the count every 16 ms or so
    return flushes ? 0 : 13;
}

void bios_program(void*) {
    verdict = bios_loop();
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

[[noreturn]] void run_bios() {
    static const TranslatedProgram program{nullptr, bios_program, nullptr};
    static char name[] = "bios";
    static char* argv[] = {name, nullptr};
    runtime_startup(1, argv, &program);
    runtime_start_threads();
    for (int i = 0; i < 300; ++i) {
        int32_t code = "abcdefghijklmnopqrstuvwxyz"[i % 26];
        key_down(code);
        key_up(code);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    keys_done = 1;
    while (verdict.load() < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::fprintf(stderr, "verdict %d\n", verdict.load());
    _exit(verdict.load());
}

TEST(BiosDataAreaThreads, PeekAndPokeWhileKeysArrive) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_bios(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
