// TAB and SPC in a PRINT list: blanks up to a column of the current line,
// or a count of blanks, by the cursor of the write image.
#include <algorithm>

#include "runtime/core/state.h"
#include "runtime/screen/image.h"
#include "runtime/screen/text.h"

namespace {

constexpr uint8_t BLANKS[64] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

void print_blanks(int64_t count) {
    while (count > 0 && !pending_error.load()) {
        const int64_t n = std::min<int64_t>(count, int64_t(sizeof BLANKS));
        print_bytes(BLANKS, size_t(n), 0);
        count -= n;
    }
}

int32_t line_width() {
    const int32_t width = text_columns_of(write_image);
    return width > 0 ? width : 80;
}

}  // namespace

void print_tab(int32_t column) {
    if (pending_error.load()) return;
    const int32_t width = line_width();
    const int32_t target = column < 1 ? 1 : int32_t((int64_t(column) - 1) % width + 1);
    int32_t at = current_column(0);
    if (at > target) {
        print_bytes(nullptr, 0, 1);
        at = 1;
    }
    print_blanks(target - at);
}

void print_spc(int32_t count) {
    if (pending_error.load() || count <= 0) return;
    print_blanks(count % line_width());
}
