// IOCTL and IOCTL$ over the file numbers.
#include "runtime/files/device_control.h"

#include "runtime/core/errors.h"
#include "runtime/core/state.h"
#include "runtime/files/file_layer.h"
#include "runtime/values/basic_string.h"

namespace {

// An error already pending is left in place. Otherwise a number that maps to a file record gives
// error 5, and a number below 1 or not open gives 52.
void refuse(int32_t n) {
    if (pending_error.load(std::memory_order_relaxed)) return;
    raise_error(n >= 1 && file_number_record(n) >= 0 ? 5 : 52);
}

}  // namespace

void ioctl_statement(int32_t n, const BasicString*) { refuse(n); }

BasicString* ioctl_text(int32_t n) {
    refuse(n);
    return string_new(0, 1);
}
