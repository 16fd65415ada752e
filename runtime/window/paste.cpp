// Pasting types the clipboard's text key by key, no faster than the
// program takes the keys: the BIOS buffer holds fifteen.
#include "runtime/window/paste.h"

#include "platform/clipboard.h"
#include "runtime/screen/font.h"
#include "runtime/window/keyboard.h"

namespace {

// Main thread only; never destroyed (the process ends around it).
std::vector<uint8_t>& pending = *new std::vector<uint8_t>;
size_t typed = 0;

// Reads one character of UTF-8 at *at (advancing it); U+FFFD for a
// broken sequence.
uint32_t next_code_point(const std::string& s, size_t* at) {
    unsigned char c = static_cast<unsigned char>(s[(*at)++]);
    if (c < 0x80) return c;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (more < 0) return 0xFFFD;
    uint32_t u = c & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        if (*at >= s.size() || (static_cast<unsigned char>(s[*at]) & 0xC0) != 0x80) return 0xFFFD;
        u = u << 6 | (static_cast<unsigned char>(s[(*at)++]) & 0x3F);
    }
    return u;
}

// Held modifiers would change the keys (Shift makes Tab Shift+Tab): the
// text is typed once the shortcut's Shift is let go.
bool modifier_held() {
    for (int32_t code : {KEY_LEFT_SHIFT, KEY_RIGHT_SHIFT, KEY_LEFT_CTRL, KEY_RIGHT_CTRL, KEY_LEFT_ALT, KEY_RIGHT_ALT})
        if (is_key_down(code)) return true;
    return false;
}

int code_page_byte(uint32_t u) {
    if (u >= 32 && u < 127) return int(u);
    for (int b = 128; b < 256; ++b)
        if (CODEPAGE_TO_UNICODE[b] == u) return b;
    return '?';
}

}  // namespace

std::vector<uint8_t> keys_of_text(const std::string& utf8) {
    std::vector<uint8_t> keys;
    for (size_t at = 0; at < utf8.size();) {
        uint32_t u = next_code_point(utf8, &at);
        if (u == '\r') {
            if (at < utf8.size() && utf8[at] == '\n') ++at;
            keys.push_back(13);
        } else if (u == '\n') {
            keys.push_back(13);
        } else if (u == '\t') {
            keys.push_back(9);
        } else if (u >= 32 && u != 127) {
            keys.push_back(uint8_t(code_page_byte(u)));
        }
    }
    return keys;
}

void paste_clipboard() {
    std::string text;
    if (!platform_clipboard_text(&text)) return;
    std::vector<uint8_t> keys = keys_of_text(text);
    if (typed == pending.size()) pending.clear(), typed = 0;
    pending.insert(pending.end(), keys.begin(), keys.end());
}

bool type_pasted_keys() {
    if (typed < pending.size() && modifier_held()) return true;
    // One place kept free, for a key the user types meanwhile.
    while (typed < pending.size() && bios_keys_free() > 1) {
        key_down(pending[typed]);
        key_up(pending[typed]);
        ++typed;
    }
    return typed < pending.size();
}
