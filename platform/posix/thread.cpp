#include "platform/thread.h"

#include <errno.h>
#include <pthread.h>
#include <time.h>

#include <new>

namespace {
struct StartBlock {
    PlatformThreadEntry entry;
    void* argument;
};

void* trampoline(void* raw) {
    StartBlock block = *static_cast<StartBlock*>(raw);
    delete static_cast<StartBlock*>(raw);
    block.entry(block.argument);
    return nullptr;
}
}  // namespace

bool platform_thread_start(PlatformThreadEntry entry, void* argument, size_t stack_bytes) {
    auto* block = new (std::nothrow) StartBlock{entry, argument};
    if (!block) return false;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    // Some runtime paths keep large buffers on the stack.
    pthread_attr_setstacksize(&attr, stack_bytes ? stack_bytes : size_t{16} << 20);
    pthread_t id;
    // EAGAIN is the system short of something for a moment: seen right
    // after a program replaced itself (RUN, CHAIN) while the machine was
    // busy. It is asked again for up to about a second.
    int result = pthread_create(&id, &attr, trampoline, block);
    for (int tries = 0; result == EAGAIN && tries < 200; ++tries) {
        struct timespec pause = {0, 5000000};
        nanosleep(&pause, nullptr);
        result = pthread_create(&id, &attr, trampoline, block);
    }
    bool ok = result == 0;
    pthread_attr_destroy(&attr);
    if (!ok) delete block;
    return ok;
}

bool platform_thread_stack(uintptr_t* lowest, size_t* bytes) {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return false;
    void* address = nullptr;
    size_t size = 0;
    bool ok = pthread_attr_getstack(&attr, &address, &size) == 0;
    pthread_attr_destroy(&attr);
    if (!ok) return false;
    *lowest = reinterpret_cast<uintptr_t>(address);
    *bytes = size;
    return true;
}
