// Code page 437 and Unicode: what text streams and terminals show for each
// code, and the code a character typed in UTF-8 stands for.
#pragma once
#include <cstddef>
#include <cstdint>

// The Unicode character of each code as the screen shows it: pictures for
// 1 to 31 and 127, a space for 0 (a blank cell), the no-break space for 255.
extern const uint16_t CODE_PAGE_437_UNICODE[256];

// Writes the UTF-8 form of code into out; returns its length (1 to 3).
size_t code_page_to_utf8(uint8_t code, char out[3]);

// The code of a Unicode character: control characters (below 32, and 127)
// stand for themselves, as keys do; one that the code page lacks is '?'.
uint8_t code_page_from_unicode(uint32_t character);

// UTF-8 to codes, fed in pieces: a character split between two pieces is
// completed by the next one. A byte that starts no valid form is '?'.
struct Utf8Decoder {
    uint32_t partial = 0;   // bits gathered of the character under way
    uint8_t needed = 0;     // continuation bytes still to come
    uint8_t length = 0;     // bytes of the character so far
};
// Decodes input into out (room for length + 1 codes: a character cut
// short by the previous piece adds its '?'); returns the number written.
size_t utf8_decode(Utf8Decoder* decoder, const uint8_t* input, size_t length, uint8_t* out);
