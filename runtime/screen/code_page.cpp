// Translation between code page 437 and Unicode for streams and terminals.
#include "runtime/screen/code_page.h"

#include <algorithm>
#include <array>
#include <utility>

// Looks up the code's character in the table and picks the shortest UTF-8 form by its range. The
// table holds 16-bit values, so three bytes always suffice. For example, 0xE9 takes the two-byte
// form 0xC3 0xA9.
size_t code_page_to_utf8(uint8_t code, char out[3]) {
    uint32_t u = CODE_PAGE_437_UNICODE[code];
    if (u < 0x80) {
        out[0] = char(u);
        return 1;
    }
    if (u < 0x800) {
        out[0] = char(0xC0 | (u >> 6));
        out[1] = char(0x80 | (u & 0x3F));
        return 2;
    }
    // Three-byte form, with the top four bits in the lead byte: 0x20AC becomes 0xE2 0x82 0xAC.
    out[0] = char(0xE0 | (u >> 12));
    out[1] = char(0x80 | ((u >> 6) & 0x3F));
    out[2] = char(0x80 | (u & 0x3F));
    return 3;
}

namespace {

// The codes whose characters lie beyond ASCII (the pictures of 1 to 31
// and 127, and 128 to 255), sorted by character: the reverse table.
using Reverse = std::array<std::pair<uint16_t, uint8_t>, 160>;

// Only codes 1 to 255 are gathered, so code 0 never comes back from a lookup. Slots left unfilled
// stay {0, 0} and sort to the front, where a search for a character of 0x80 or more never lands.
Reverse make_reverse() {
    Reverse table{};
    size_t n = 0;
    for (int code = 1; code < 256; ++code)
        if (CODE_PAGE_437_UNICODE[code] >= 0x80 && n < table.size())
            table[n++] = {CODE_PAGE_437_UNICODE[code], uint8_t(code)};
    std::sort(table.begin(), table.end());
    return table;
}

}  // namespace

uint8_t code_page_from_unicode(uint32_t character) {
    if (character < 0x80) return uint8_t(character);
    if (character > 0xFFFF) return '?';
    static const Reverse reverse = make_reverse();
    // Binary search on the character alone. Pairs sort by character and then by code, so a
    // character that several codes share gives the lowest of them.
    auto it = std::lower_bound(reverse.begin(), reverse.end(), character,
                               [](const auto& entry, uint32_t c) { return entry.first < c; });
    return it != reverse.end() && it->first == character ? it->second : uint8_t('?');
}

// The decoder state carries a partial character across calls. A character still incomplete at the
// end of the input writes nothing until a later call completes or breaks it.
size_t utf8_decode(Utf8Decoder* d, const uint8_t* input, size_t length, uint8_t* out) {
    size_t n = 0;
    for (size_t i = 0; i < length; ++i) {
        uint8_t b = input[i];
        if (d->needed) {
            if ((b & 0xC0) == 0x80) {
                d->partial = (d->partial << 6) | (b & 0x3F);
                ++d->length;
                if (--d->needed == 0) {
                    // Overlong forms and surrogates are not characters.
                    static const uint32_t LEAST[] = {0, 0, 0x80, 0x800, 0x10000};
                    // LEAST is indexed by the total byte count: the bytes C0 80 gather 0 with
                    // length 2, which is below 0x80, so they give '?'.
                    bool valid = d->partial >= LEAST[d->length] && d->partial <= 0x10FFFF &&
                                 !(d->partial >= 0xD800 && d->partial <= 0xDFFF);
                    out[n++] = valid ? code_page_from_unicode(d->partial) : uint8_t('?');
                }
                continue;
            }
            // Cut short: the broken character is one '?', and this byte
            // starts afresh.
            d->needed = 0;
            out[n++] = '?';
        }
        if (b < 0x80) {
            out[n++] = b;
        } else if ((b & 0xE0) == 0xC0) {
            d->partial = b & 0x1F, d->needed = 1, d->length = 1;
        } else if ((b & 0xF0) == 0xE0) {
            d->partial = b & 0x0F, d->needed = 2, d->length = 1;
        } else if ((b & 0xF8) == 0xF0) {
            d->partial = b & 0x07, d->needed = 3, d->length = 1;
        } else {
            // Stray continuation bytes and lead bytes of 0xF8 and up end here.
            out[n++] = '?';
        }
    }
    return n;
}
