// Shift+Insert: the clipboard's text typed into the keyboard, so that it
// can be pasted into INPUT.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The keys that type a UTF-8 text: each character as its code page byte
// ('?' where the code page has none), a line end (CR LF, LF or CR) as
// Enter (13), Tab as 9; other control characters are left out.
std::vector<uint8_t> keys_of_text(const std::string& utf8);

// Main thread: starts typing the clipboard's text (after any paste still
// under way).
void paste_clipboard();
// Main thread: types the next keys of the paste while the BIOS keyboard
// buffer has room for them; true while keys remain.
bool type_pasted_keys();
