// CALL INTERRUPT and CALL INTERRUPTX: the BIOS and DOS services 1990s
// programs ask for, answered by the runtime.
//
//   INT 33h  the mouse driver, functions 0 to 10, 15 and 16, on the
//            window's mouse in the mode's virtual coordinates (640 across
//            in 320-pixel modes, 8 per cell on text screens)
//   INT 10h  the video BIOS: set mode, cursor shape, set and get the cursor,
//            scroll up and down, read and write characters and attributes,
//            teletype output, get mode, the DAC colour registers
//   INT 16h  the keyboard BIOS: read a key, key ready, shift state
//   INT 21h  DOS: date and time, drives and the current folder, free space,
//            find first and next, DOS version, character and string output
//
// Any other service sets the carry flag and changes nothing; the first
// call of each is reported on standard error.
#pragma once
#include <cstdint>

// The registers of the usual register records, as 16-bit words.
struct InterruptRegisters {
    uint16_t ax, bx, cx, dx, bp, si, di, flags, ds, es;
};

constexpr uint16_t FLAG_CARRY = 0x0001;
constexpr uint16_t FLAG_ZERO = 0x0040;

// The segment of the data area, which CALL INTERRUPT gives DS and ES (and
// CALL INTERRUPTX when a program passes -1 for them).
constexpr uint16_t DATA_SEGMENT_VALUE = 0x50;

// Runs service number with the registers in and leaves them as the service
// does. extended: CALL INTERRUPTX (DS and ES from the record).
void call_interrupt(int32_t number, InterruptRegisters* registers, int32_t extended);

// The services, one table row each.
struct InterruptService {
    int32_t number;
    // True when the function in AH (and AL) is one it knows.
    bool (*handle)(InterruptRegisters& r);
};
bool mouse_interrupt(InterruptRegisters& r);
bool video_interrupt(InterruptRegisters& r);
bool keyboard_interrupt(InterruptRegisters& r);
bool dos_interrupt(InterruptRegisters& r);

// Helpers the services share.
inline uint8_t high(uint16_t word) { return uint8_t(word >> 8); }
inline uint8_t low(uint16_t word) { return uint8_t(word); }
inline uint16_t make_word(uint8_t high_byte, uint8_t low_byte) { return uint16_t(high_byte << 8 | low_byte); }
// A linear address of ConventionalMemory from a segment and offset.
inline uint32_t real_address(uint16_t segment, uint16_t offset) { return uint32_t(segment) * 16 + offset; }

// The pixel size of an image's character cells (0 when its font is not
// one of the runtime's).
struct ImageRecord;
int32_t cell_width(const ImageRecord* image);
int32_t cell_height(const ImageRecord* image);

// Puts the mouse driver back to its state before the first call (tests).
void mouse_driver_reset();
