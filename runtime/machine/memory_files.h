// BSAVE and BLOAD: conventional memory to and from files in the DOS
// format, a 7-byte header (&HFD, then the segment, the offset and the
// length as 16-bit little-endian words) before the bytes.
#pragma once
#include <cstdint>

struct BasicString;

// BSAVE name, offset, length: length bytes from the current DEF SEG
// segment at offset (offsets wrap within the segment, as on a PC).
// offset and length are 16-bit values; -65536 to 65535 are taken, others
// give error 6.
void bsave(const BasicString* name, int32_t offset, int32_t length);
// BLOAD name [, offset]: at the segment and offset the file names, or at
// offset in the current DEF SEG segment when given. Error 54 for a file
// without the header.
void bload(const BasicString* name, int32_t offset, int32_t given);
