// PMAP on the write image's mapping, the one PSET and LINE use.
#include "runtime/screen/pmap.h"

#include <cmath>

#include "runtime/core/errors.h"
#include "runtime/core/state.h"
#include "runtime/screen/graphics.h"
#include "runtime/screen/image.h"

// For n 0 and 1 in world mode (coordinate_mode 2), the value becomes value * scale + offset before
// pixel_round. For example, value 3.25 with scale 2 and offset 10 gives 16.5. Outside world mode
// the value itself is rounded.
float pmap(double value, int32_t n) {
    if (pending_error.load(std::memory_order_relaxed)) return 0;
    const ImageRecord* w = write_image;
    if (w->is_text || n < 0 || n > 3) {
        raise_error(5);
        return 0;
    }
    const bool world = w->coordinate_mode == 2;
    const bool across = n == 0 || n == 2;
    const long double scale = across ? w->scale_x : w->scale_y;
    const long double offset = across ? w->offset_x : w->offset_y;
    if (n < 2) return float(pixel_round(world ? (long double)value * scale + offset : (long double)value));
    if (!world) return float(value);
    // This reverses that mapping, so 16.5 gives (16.5 - 10) / 2 = 3.25.
    return float(((long double)value - offset) / scale);
}
