// INP, OUT and WAIT over the few ports that are emulated: the keyboard
// data port, the input status port and the VGA colour registers.
#pragma once
#include <cstdint>

// Set by INP and OUT when the port is not emulated; cleared by each.
extern int32_t port_unhandled;

int32_t port_in(int32_t port);
void port_out(int32_t port, int32_t value);
// Polls until (port XOR xor_mask) AND and_mask is not 0, 1 ms a pass;
// also ends for a port that is not emulated and when the program is
// being stopped or its window closed.
void port_wait(int32_t port, int32_t and_mask, int32_t xor_mask, int32_t xor_given);
