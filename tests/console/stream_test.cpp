// The console stream in-process: random PRINT statements give on the
// stream the text and positions they give on an 80-column page; the
// UTF-8 form of every code against the C library's code page 437
// converter; UTF-8 read back; the locale rule.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/standard_output.h"
#include "runtime/screen/code_page.h"
#include "runtime/screen/console_stream.h"
#include "runtime/values/numbers.h"
#include "tests/screen/fixture.h"

namespace {

// Standard output into a file while the body runs; what was written.
template <typename Body>
std::string captured(Body body) {
    fflush(stdout);
    char name[] = "/tmp/ferix-stream-XXXXXX";
    int file = mkstemp(name);
    int saved = dup(1);
    dup2(file, 1);
    body();
    platform_flush_standard_output();
    dup2(saved, 1);
    close(saved);
    std::string text;
    lseek(file, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t n; (n = read(file, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(file);
    unlink(name);
    return text;
}

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::vector<std::string> normalised(std::vector<std::string> lines) {
    for (auto& l : lines) l = trimmed(l);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// ---- random PRINT statements, page against stream ----

struct Item {
    int kind;  // 0 text, 1 whole number, 2 fraction
    std::string text;
    int32_t whole;
    double fraction;
    char separator;  // ';' ',' or '\n' (the end of the statement)
};
using Statement = std::vector<Item>;

std::vector<Statement> random_program(std::mt19937& random) {
    std::vector<Statement> program;
    int statements = 1 + int(random() % 6);
    for (int s = 0; s < statements; ++s) {
        Statement st;
        int items = int(random() % 5);
        for (int i = 0; i < items; ++i) {
            Item item{int(random() % 3), "", 0, 0.0, "; ,"[random() % 3]};
            if (item.separator == ' ') item.separator = ';';
            int length = int(random() % 26);
            for (int k = 0; k < length; ++k) item.text += char('a' + random() % 26);
            item.whole = int32_t(random() % 200001) - 100000;
            item.fraction = double(int32_t(random() % 20001) - 10000) / 64.0;
            st.push_back(item);
        }
        // How the statement ends: a line end, or a separator left open.
        int end = int(random() % 4);
        if (!st.empty() && end == 1) st.back().separator = ';';
        else if (!st.empty() && end == 2) st.back().separator = ',';
        else if (!st.empty()) st.back().separator = '\n';
        program.push_back(st);
    }
    return program;
}

// Runs the statements as translated PRINT statements do; the positions
// (CSRLIN, POS) after each.
std::vector<std::pair<int32_t, int32_t>> run(const std::vector<Statement>& program) {
    std::vector<std::pair<int32_t, int32_t>> positions;
    for (const Statement& st : program) {
        for (const Item& item : st) {
            if (item.kind == 0) print_item(item.text);
            else if (item.kind == 1) print_number(item.whole);
            else print_number(item.fraction);
            if (item.separator == ',') next_print_zone();
        }
        if (st.empty() || st.back().separator == '\n') print("", 1);
        positions.emplace_back(current_row(), current_column(0));
    }
    return positions;
}

std::string program_text(const std::vector<Statement>& program) {
    std::ostringstream out;
    for (const Statement& st : program) {
        out << "PRINT";
        for (const Item& item : st) {
            if (item.kind == 0) out << " \"" << item.text << "\"";
            else if (item.kind == 1) out << " " << item.whole;
            else out << " " << item.fraction;
            if (item.separator != '\n') out << item.separator;
        }
        out << "\n";
    }
    return out.str();
}

TEST(ConsoleStream, RandomPrintStatementsMatchTheEightyColumnPage) {
    std::mt19937 random(2024);
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<Statement> program = random_program(random);
        fresh_screen(0);
        auto page_positions = run(program);
        std::vector<std::string> page;
        for (int32_t r = 1; r <= 24; ++r) page.push_back(row_text(write_image, r));

        fresh_screen(0);
        console_stream_start(false);
        std::vector<std::pair<int32_t, int32_t>> stream_positions;
        std::string written = captured([&] { stream_positions = run(program); });
        console_stream_stop();
        std::vector<std::string> lines;
        std::istringstream in(written);
        for (std::string line; std::getline(in, line);) lines.push_back(line);

        ASSERT_EQ(normalised(lines), normalised(page)) << program_text(program);
        ASSERT_EQ(stream_positions, page_positions) << program_text(program);
    }
}

// Statements that only change the screen write nothing; LOCATE forward
// writes the line ends and blanks that reach its place; every page of
// every mode prints to the stream.
TEST(ConsoleStream, ScreenStatementsAndModes) {
    fresh_screen(0);
    console_stream_start(false);
    std::string written = captured([] {
        print_item("one");
        print("", 1);
        clear_screen(0, 0, 0);
        set_view_print(2, 10, 1);
        set_cursor(4, 5, 0, 0, 0, 3);   // two rows on: two line ends, then to column 5
        print_item("four");
        set_cursor(2, 1, 0, 0, 0, 3);   // back up: nothing
        print_item("!");
        set_cursor(0, 30, 0, 0, 0, 2);  // column 30 of this row
        print_item("x");
        print("", 1);
        set_screen_mode(13, 0, 0, 0, 0, 1);
        print_item("in thirteen");
        print("", 1);
        set_screen_mode(0, 0, 1, 1, 0, 1 | 4 | 8);  // page 1 of text mode
        print_item("page one");
        print("", 1);
    });
    console_stream_stop();
    EXPECT_EQ(written, "one\n\n\n    four!" + std::string(20, ' ') + "x\nin thirteen\npage one\n");
}

// ---- UTF-8 ----

// The characters of codes 1 to 31 and 127 as a PC screen shows them;
// iconv's code page 437 has control characters there.
constexpr uint32_t PICTURES[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

std::string utf8_of(uint32_t u) {
    std::string s;
    if (u < 0x80) {
        s += char(u);
    } else if (u < 0x800) {
        s += char(0xC0 | (u >> 6));
        s += char(0x80 | (u & 0x3F));
    } else {
        s += char(0xE0 | (u >> 12));
        s += char(0x80 | ((u >> 6) & 0x3F));
        s += char(0x80 | (u & 0x3F));
    }
    return s;
}

// The model: the C library's converter, and the pictures of the low codes.
std::string model_utf8(uint8_t code) {
    if (code < 32) return utf8_of(PICTURES[code]);
    if (code == 127) return utf8_of(0x2302);
    static iconv_t converter = iconv_open("UTF-8", "CP437");
    char in[1] = {char(code)}, out[8];
    char *ip = in, *op = out;
    size_t il = 1, ol = sizeof out;
    iconv(converter, &ip, &il, &op, &ol);
    return std::string(out, sizeof out - ol);
}

TEST(ConsoleUtf8, EveryCodeIsWrittenAsItsCharacter) {
    fresh_screen(0);
    console_stream_start(true);
    std::string expected;
    std::vector<uint8_t> all;
    for (int c = 0; c < 256; ++c) {
        all.push_back(uint8_t(c));
        expected += model_utf8(uint8_t(c));
    }
    // Control codes shown as glyphs, as with control codes off.
    std::string written = captured([&] { stream_print(all.data(), all.size(), true, false); });
    console_stream_stop();
    EXPECT_EQ(written, expected + "\n");

    console_stream_start(false);
    std::string raw = captured([&] { stream_print(all.data(), all.size(), true, false); });
    console_stream_stop();
    EXPECT_EQ(raw, std::string(all.begin(), all.end()) + "\n");
}

TEST(ConsoleUtf8, EveryCharacterReadsBackAsItsCode) {
    for (int c = 1; c < 256; ++c) {
        std::string text = model_utf8(uint8_t(c));
        // Whole, and split byte by byte as reads may split it.
        for (bool split : {false, true}) {
            Utf8Decoder decoder;
            std::vector<uint8_t> codes(text.size() + 1);
            size_t n = 0;
            if (split)
                for (char b : text) n += utf8_decode(&decoder, reinterpret_cast<const uint8_t*>(&b), 1, &codes[n]);
            else
                n = utf8_decode(&decoder, reinterpret_cast<const uint8_t*>(text.data()), text.size(), codes.data());
            ASSERT_EQ(n, 1u) << "code " << c;
            EXPECT_EQ(codes[0], c) << "code " << c;
        }
    }
}

TEST(ConsoleUtf8, WhatHasNoCodeReadsAsQuestionMarks) {
    struct Case {
        const char* input;
        std::vector<uint8_t> codes;
    };
    const Case cases[] = {
        {"a\xE2\x82\xAC" "b", {'a', '?', 'b'}},    // the euro sign: no code
        {"\xF0\x9F\x98\x80", {'?'}},               // beyond 16 bits
        {"\x80x", {'?', 'x'}},                     // a lone continuation byte
        {"\xC3(", {'?', '('}},                     // cut short
        {"\xC0\xAF", {'?'}},                       // overlong '/'
        {"\xED\xA0\x80", {'?'}},                   // a surrogate
        {"\xC3\xA9t\xC3\xA9", {130, 't', 130}},    // e acute, twice
        {"\r\n\t\x1B", {13, 10, 9, 27}},           // keys stand for themselves
    };
    for (const Case& c : cases) {
        Utf8Decoder decoder;
        std::string in = c.input;
        std::vector<uint8_t> out(in.size() + 1);
        size_t n = utf8_decode(&decoder, reinterpret_cast<const uint8_t*>(in.data()), in.size(), out.data());
        out.resize(n);
        EXPECT_EQ(out, c.codes) << c.input;
    }
}

TEST(ConsoleUtf8, TheLocaleAndFerixRawDecide) {
    struct Case {
        const char *lc_all, *lc_ctype, *lang, *raw;
        bool utf8;
    };
    const Case cases[] = {
        {nullptr, nullptr, "C.UTF-8", nullptr, true},
        {nullptr, nullptr, "en_GB.utf8", nullptr, true},
        {nullptr, nullptr, "C", nullptr, false},
        {nullptr, nullptr, nullptr, nullptr, false},
        {"C", nullptr, "en_US.UTF-8", nullptr, false},       // LC_ALL first
        {"", "de_DE.UTF-8", "C", nullptr, true},             // an empty one does not count
        {nullptr, "POSIX", "en_US.UTF-8", nullptr, false},
        {nullptr, nullptr, "C.UTF-8", "1", false},           // FERIX_RAW=1 keeps the bytes
        {nullptr, nullptr, "C.UTF-8", "0", true},
    };
    auto put = [](const char* name, const char* value) {
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    };
    for (const Case& c : cases) {
        put("LC_ALL", c.lc_all);
        put("LC_CTYPE", c.lc_ctype);
        put("LANG", c.lang);
        put("FERIX_RAW", c.raw);
        EXPECT_EQ(console_wants_utf8(), c.utf8) << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-")
                                                << " " << (c.lang ? c.lang : "-") << " " << (c.raw ? c.raw : "-");
    }
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG", "FERIX_RAW"}) unsetenv(name);
}

}  // namespace
