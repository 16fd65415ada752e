// Runs a body as the translated program on ProgramThread, with the real
// TimerThread and HousekeepingThread beside it. Meant for a death test:
// the process ends with the body's result as its exit code.
#pragma once
#include <functional>

#include "platform/process.h"
#include "platform/sleep.h"
#include "runtime/core/program.h"

inline std::function<int()>* real_threads_body = nullptr;

inline void real_threads_main(void*) { platform_exit((*real_threads_body)()); }

[[noreturn]] inline void run_on_real_threads(std::function<int()> body) {
    static const TranslatedProgram program{nullptr, real_threads_main, nullptr};
    real_threads_body = new std::function<int()>(std::move(body));
    char name[] = "real_threads";
    char* argv[] = {name, nullptr};
    runtime_startup(1, argv, &program);
    runtime_start_threads();
    for (;;) platform_sleep_ms(100);
}
