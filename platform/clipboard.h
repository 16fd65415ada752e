// The desktop's clipboard.
#pragma once
#include <string>

// The clipboard's text as UTF-8 (or, when no one holds the clipboard, the
// text last selected); false when there is none, or it does not come
// within a second.
bool platform_clipboard_text(std::string* text);
