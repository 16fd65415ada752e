// The console image: an 80 x 25 text image whose printing goes to
// standard output. A console program prints to it from its first
// statement on.
#include "runtime/core/startup_hooks.h"
#include "runtime/screen/image.h"

void console_image_startup() {
    int32_t index = alloc_image(80, 25, 0);
    if (!index) return;  // no memory: PRINT stays on page 0
    image_at(index)->is_console = 1;
    write_image_index = index;
    write_image = image_at(index);
}
