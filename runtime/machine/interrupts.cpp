// The dispatch of CALL INTERRUPT to the services.
#include "runtime/machine/interrupts.h"

#include <cstdio>
#include <set>

#include "runtime/core/state.h"
#include "runtime/screen/font.h"
#include "runtime/screen/image.h"

namespace {

const InterruptService SERVICES[] = {
    {0x10, video_interrupt},
    {0x16, keyboard_interrupt},
    {0x21, dos_interrupt},
    {0x33, mouse_interrupt},
};

// A service the runtime does not give: the carry flag, and a line on
// standard error the first time, so whoever runs the program learns why
// it may go wrong.
void refuse(int32_t number, const InterruptRegisters& r) {
    static std::set<uint32_t>& reported = *new std::set<uint32_t>;
    uint32_t key = uint32_t(number) << 16 | (number == 0x33 ? r.ax : high(r.ax));
    if (reported.insert(key).second) {
        if (number == 0x33)
            std::fprintf(stderr, "ferix: CALL INTERRUPT &H33 function %u is not available here\n", unsigned(r.ax));
        else
            std::fprintf(stderr, "ferix: CALL INTERRUPT &H%X function AH=&H%X is not available here\n",
                         unsigned(number), unsigned(high(r.ax)));
        std::fflush(stderr);
    }
}

}  // namespace

void call_interrupt(int32_t number, InterruptRegisters* registers, int32_t extended) {
    if (pending_error.load(std::memory_order_relaxed)) return;
    InterruptRegisters r = *registers;
    if (!extended || r.ds == 0xFFFF) r.ds = DATA_SEGMENT_VALUE;
    if (!extended || r.es == 0xFFFF) r.es = DATA_SEGMENT_VALUE;
    r.flags &= uint16_t(~FLAG_CARRY);
    bool known = false;
    for (const InterruptService& service : SERVICES)
        if (service.number == number) known = service.handle(r);
    if (!known) {
        refuse(number, *registers);
        registers->flags |= FLAG_CARRY;
        return;
    }
    if (!extended) r.ds = registers->ds, r.es = registers->es;
    *registers = r;
}

namespace {
int32_t metric(const std::vector<int32_t>& table, const ImageRecord* image) {
    return image->font >= 0 && size_t(image->font) < table.size() ? table[size_t(image->font)] : 0;
}
}  // namespace

int32_t cell_width(const ImageRecord* image) { return metric(font_width, image); }
int32_t cell_height(const ImageRecord* image) { return metric(font_height, image); }
