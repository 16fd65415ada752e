// IOCTL and IOCTL$: control strings for device drivers. Every file number
// here is a file or the printer, none of them a driver that takes control
// strings, so both give error 5 (Illegal function call) for an open file
// number, as BASIC does for a device that does not take them, and error 52
// for a number that is not open.
#pragma once
#include <cstdint>

struct BasicString;

void ioctl_statement(int32_t n, const BasicString* text);
BasicString* ioctl_text(int32_t n);
