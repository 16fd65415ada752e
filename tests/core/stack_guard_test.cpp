// Recursion on a thread whose stack is guarded stops with the critical
// "Out of stack space" box, whatever the stack's size, before the stack
// ends; an unguarded thread is never stopped.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

#include "platform/message_box.h"
#include "platform/sleep.h"
#include "platform/thread.h"
#include "runtime/core/memory.h"
#include "runtime/core/translated.h"

namespace {

MessageBoxAnswer print_box(const char* text, const char* caption, MessageBoxButtons) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return MessageBoxAnswer::ok;
}

std::atomic<int64_t> deepest{0};
std::atomic<int64_t> floor_level{INT64_MAX};  // never reached: only the guard ends the descent

// A frame of some size, as a translated procedure's is.
[[gnu::noinline]] int64_t descend(int64_t level) {
    basic::procedure_entry();
    volatile char locals[200];
    locals[level % 200] = char(level);
    deepest = level;
    if (level >= floor_level.load()) return 0;
    return descend(level + 1) + locals[0];
}

void guarded(void*) {
    guard_thread_stack();
    descend(0);
}

[[noreturn]] void recurse_on_thread(size_t stack_bytes) {
    platform_set_message_box_hook(print_box);
    if (!platform_thread_start(guarded, nullptr, stack_bytes)) std::_Exit(3);
    for (;;) platform_sleep_ms(100);
}

TEST(StackGuard, RecursionEndsWithOutOfStackSpaceOnEveryStackSize) {
    for (size_t megabytes : {1, 8, 64}) {
        EXPECT_EXIT(recurse_on_thread(megabytes << 20), ::testing::ExitedWithCode(0),
                    "Critical Error: Out of stack space")
            << megabytes << " MiB";
    }
}

}  // namespace
