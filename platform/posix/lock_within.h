// A lock taken within a time or not at all, for exit paths where another
// thread may have stopped while holding it.
#pragma once
#include "platform/sleep.h"

// Tried a millisecond at a time: a timed lock (pthread_mutex_clocklock)
// goes through a call the thread checker does not see, so it would take
// the later unlock for an unlock of a free mutex.
template <class Lock>
bool lock_within(Lock& lock, int milliseconds) {
    for (int tries = 0; !lock.try_lock(); ++tries) {
        if (tries >= milliseconds) return false;
        platform_sleep_ms(1);
    }
    return true;
}
