// INT 16h: the keyboard BIOS over the BIOS keyboard buffer, the one INKEY$
// reads.
#include "runtime/core/console.h"
#include "runtime/core/memory.h"
#include "runtime/core/program.h"
#include "runtime/core/state.h"
#include "runtime/machine/interrupts.h"
#include "runtime/values/basic_string.h"
#include "runtime/window/input.h"
#include "runtime/window/keyboard.h"
#include "runtime/window/timing.h"

namespace {

// A console program's keys come from standard input, as INKEY$ has them:
// a byte, or 0 and a scan code.
bool console_key(uint16_t* key) {
    BasicString* s = basic_inkey();
    bool got = s->length > 0;
    if (got) *key = s->length == 2 ? make_word(s->chars[1], 0) : make_word(0, s->chars[0]);
    string_free(s);
    return got;
}

bool take_key(uint16_t* key) {
    if (console_program.load()) return console_key(key);
    uint8_t bytes[2];
    if (!take_bios_key(bytes)) return false;
    *key = make_word(bytes[1], bytes[0]);
    return true;
}

// The oldest key without taking it.
bool peek_key(uint16_t* key) {
    uint8_t head = uint8_t(bios_word(BIOS_KEY_HEAD).load()), tail = uint8_t(bios_word(BIOS_KEY_TAIL).load());
    if (head == tail) return false;
    *key = make_word(bios_byte(0x401 + head).load(), bios_byte(0x400 + head).load());
    return true;
}

}  // namespace

bool keyboard_interrupt(InterruptRegisters& r) {
    uint16_t key = 0;
    switch (high(r.ax)) {
    case 0x00:
    case 0x10:  // wait for a key and take it
        while (!take_key(&key)) {
            if (stop_requested.load()) stop_program_thread();
            wait_ms(1);
        }
        r.ax = key;
        return true;
    case 0x01:
    case 0x11:  // a key ready? ZF set when none
        if (console_program.load() ? false : peek_key(&key)) {
            r.ax = key;
            r.flags &= uint16_t(~FLAG_ZERO);
        } else {
            r.flags |= FLAG_ZERO;
        }
        return true;
    case 0x02: r.ax = make_word(high(r.ax), bios_byte(BIOS_KEY_STATUS_1).load()); return true;
    case 0x12:
        r.ax = make_word(bios_byte(BIOS_KEY_STATUS_2).load(), bios_byte(BIOS_KEY_STATUS_1).load());
        return true;
    default: return false;
    }
}
