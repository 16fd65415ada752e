#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/window/paste.h"

namespace {

struct PasteCase {
    const char* name;
    std::string text;  // UTF-8
    std::vector<uint8_t> keys;
};

// The keys that type a pasted text: code page 437 where it has the
// character, "?" where not, line ends as Enter.
TEST(Paste, TextBecomesCodePageKeys) {
    const PasteCase cases[] = {
        {"ASCII", "Go N!", {'G', 'o', ' ', 'N', '!'}},
        {"accents", "\xC3\xBC\xC3\xB1\xC3\xA9", {129, 164, 130}},                     // ü ñ é
        {"symbols", "\xC2\xB0\xE2\x94\x80\xC2\xBD", {248, 196, 171}},                  // ° ─ ½
        {"none in the code page", "\xE2\x82\xAC\xF0\x9F\x99\x82", {'?', '?'}},          // € and an emoji
        {"broken sequences", "a\xC3(b\xE2\x82", {'a', '?', '(', 'b', '?'}},
        {"line ends", "a\r\nb\nc\rd", {'a', 13, 'b', 13, 'c', 13, 'd'}},
        {"two line ends", "\n\n", {13, 13}},
        {"tab kept, other controls dropped", "\tx\x01\x1B\x7Fy", {9, 'x', 'y'}},
        {"empty", "", {}},
    };
    for (const PasteCase& c : cases) EXPECT_EQ(keys_of_text(c.text), c.keys) << c.name;
}

}  // namespace
