// Specification texts and the scan of address-lookup replies, each beside
// a model written from the rules, over tables and random texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "runtime/network/network.h"
#include "runtime/values/number_text.h"

namespace {

struct ModelSpec {
    bool malformed = true;
    int32_t port = 0;
    std::string host;
};

// Split at every colon (empty parts count); at most ten parts; the first,
// upper-cased, is TCP/IP; the port is VAL of the second, rounded half to
// even; a client has three parts, a host two.
ModelSpec model(const std::string& text, SpecKind kind) {
    ModelSpec m;
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        size_t colon = text.find(':', from);
        parts.push_back(text.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
        if (colon == std::string::npos) break;
        from = colon + 1;
    }
    if (parts.size() < 2 || parts.size() > 10) return m;
    std::string first = parts[0];
    for (char& c : first)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (first != "TCP/IP") return m;
    bool overflow = false;
    long double v = scan_number_text(reinterpret_cast<const uint8_t*>(parts[1].data()), parts[1].size(), &overflow);
    long double r = std::nearbyint(v);
    m.port = r >= -2147483648.0L && r <= 2147483647.0L ? int32_t(r) : INT32_MIN;
    if (parts.size() != (kind == SpecKind::client ? 3u : 2u)) return m;
    m.malformed = false;
    if (kind == SpecKind::client) m.host = parts[2];
    return m;
}

ConnectionSpec parse(const std::string& text, SpecKind kind) {
    return parse_connection_spec(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), kind);
}

void expect_same(const std::string& text, SpecKind kind) {
    ConnectionSpec got = parse(text, kind);
    ModelSpec want = model(text, kind);
    ASSERT_EQ(got.malformed, want.malformed) << text;
    if (got.overflow) return;
    if (!want.malformed) {
        ASSERT_EQ(got.port, want.port) << text;
        ASSERT_EQ(text.substr(size_t(got.host_start), size_t(got.host_length)), want.host) << text;
    }
}

TEST(ConnectionSpecText, Table) {
    struct Case {
        const char* text;
        SpecKind kind;
        bool malformed;
        int32_t port;
        const char* host;
    } cases[] = {
        {"TCP/IP:80:127.0.0.1", SpecKind::client, false, 80, "127.0.0.1"},
        {"tcp/ip:80:example", SpecKind::client, false, 80, "example"},
        {"TCP/IP:2.5:h", SpecKind::client, false, 2, "h"},       // ties to even
        {"TCP/IP:3.5:h", SpecKind::client, false, 4, "h"},
        {"TCP/IP:-0.5:h", SpecKind::client, false, 0, "h"},
        {"TCP/IP:&H50:h", SpecKind::client, false, 80, "h"},     // VAL reads radix constants
        {"TCP/IP:80abc:h", SpecKind::client, false, 80, "h"},
        {"TCP/IP::h", SpecKind::client, false, 0, "h"},
        {"TCP/IP:80:", SpecKind::client, false, 80, ""},
        {"TCP/IP:80", SpecKind::client, true, 0, ""},
        {"TCP/IP:80:h:", SpecKind::client, true, 0, ""},
        {" TCP/IP:80:h", SpecKind::client, true, 0, ""},
        {"TCP/IP", SpecKind::host, true, 0, ""},
        {"TCP/IP:", SpecKind::host, false, 0, ""},
        {"TCP/IP:65535", SpecKind::host, false, 65535, ""},
        {"TCP/IP:1e10", SpecKind::host, false, INT32_MIN, ""},   // out of range for 32 bits
        {"TCP/IP:80:h", SpecKind::host, true, 0, ""},
        {"TCP/IPX:80", SpecKind::host, true, 0, ""},
        {"TCP/IP:1:2:3:4:5:6:7:8", SpecKind::host, true, 0, ""},
        {"TCP/IP:1:2:3:4:5:6:7:8:9:10:11", SpecKind::client, true, 0, ""},  // eleven parts
    };
    for (const auto& c : cases) {
        ConnectionSpec s = parse(c.text, c.kind);
        EXPECT_EQ(s.malformed, c.malformed) << c.text;
        if (!c.malformed) {
            EXPECT_EQ(s.port, c.port) << c.text;
            EXPECT_EQ(std::string(c.text).substr(size_t(s.host_start), size_t(s.host_length)), c.host) << c.text;
        }
    }
}

// The port's VAL runs (and may overflow) in any text of two to ten parts,
// whatever its part count for the kind; a text of more than ten parts is
// malformed before the port is read.
TEST(ConnectionSpecText, MoreThanTenPartsIsMalformedBeforeThePortIsRead) {
    for (int parts = 2; parts <= 14; ++parts) {
        std::string text = "TCP/IP:&H10000000000000000";  // seventeen hexadecimal digits
        for (int i = 2; i < parts; ++i) text += ":x";
        for (SpecKind kind : {SpecKind::client, SpecKind::host}) {
            ConnectionSpec s = parse(text, kind);
            EXPECT_EQ(s.malformed, parts > 10 || parts != (kind == SpecKind::client ? 3 : 2)) << text;
            EXPECT_EQ(s.overflow, parts <= 10) << text;
        }
    }
}

TEST(ConnectionSpecText, AgreesWithTheModelOnRandomTexts) {
    std::mt19937 random(15);
    const std::string alphabet = "tcpTCP/Ii:::: 0123456789.-+eEdD&Hhx";
    for (int i = 0; i < 20000; ++i) {
        std::string text = random() % 2 ? (random() % 2 ? "TCP/IP:" : "tcp/ip:") : "";
        int n = int(random() % 24);
        for (int k = 0; k < n; ++k)
            text += random() % 16 ? alphabet[random() % alphabet.size()] : char(random() % 256);
        expect_same(text, SpecKind::client);
        expect_same(text, SpecKind::host);
    }
}

// The first maximal run of digits and dots that starts with a digit, holds
// exactly three dots and is followed by another character.
std::string scan_model(const std::string& text) {
    static const std::regex run("[0-9][0-9.]*");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), run); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        std::string s = m.str();
        size_t end = size_t(m.position()) + s.size();
        if (std::count(s.begin(), s.end(), '.') == 3 && end < text.size()) return s;
    }
    return "";
}

std::string scan(const std::string& text) {
    int32_t start = -1;
    int32_t n = scan_reply_address(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), &start);
    return n ? text.substr(size_t(start), size_t(n)) : "";
}

TEST(ReplyScan, Table) {
    const std::pair<const char*, const char*> cases[] = {
        {"203.0.113.7\r\n", "203.0.113.7"},
        {"203.0.113.7", ""},  // may not be complete yet
        {"HTTP/1.1 200 OK\r\nDate: Fri, 11 Dec 2026 10:20:30 GMT\r\nContent-Length: 12\r\n\r\n198.51.100.1\n",
         "198.51.100.1"},
        {"v1.2.3 is not 4.5.6.7.8 but 9.8.7.6!", "9.8.7.6"},
        {".1.2.3.4 ", "1.2.3.4"},       // a leading dot is no part of the run
        {"1..2.3 ", "1..2.3"},          // three dots is all the rule asks
        {"1.2.3.", ""},
        {"1.2.3.4.", ""},
        {"a1.2.3.4b", "1.2.3.4"},
        {"", ""},
    };
    for (const auto& [text, want] : cases) {
        EXPECT_EQ(scan(text), want) << text;
        EXPECT_EQ(scan_model(text), want) << text;
    }
}

TEST(ReplyScan, AgreesWithTheModelOnRandomReplies) {
    std::mt19937 random(1511);
    const std::string alphabet = "0123456789....  \r\nHTTP/1:";
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        int n = int(random() % 40);
        for (int k = 0; k < n; ++k) text += random() % 12 ? alphabet[random() % alphabet.size()] : char(random() % 256);
        ASSERT_EQ(scan(text), scan_model(text)) << text;
    }
}

}  // namespace
