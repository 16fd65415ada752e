// Random statements over both pools, checked against a plain model and the
// pool invariants after every statement. Small pools and lists make
// compaction, pool growth, list tidying and temporary-list growth common.
#include <map>
#include <random>
#include <vector>

#include "fixture.h"
#include "runtime/values/string_functions.h"

namespace {

// One model variable: its descriptor, the text the model expects it to hold, and, for fixed-length
// ones, the buffer its chars must keep pointing at. The buffer is null for pool variables, which
// check() looks up in their pool instead.
struct Variable {
    BasicString* s;
    std::string expected;
    std::vector<uint8_t>* fixed_storage;  // fixed-length variables only
};

// Runs random statements against the real string functions and mirrors each result in std::string.
// A variable's expected text is set only after the real assignment, so any divergence shows up in
// the next check().
class Model {
public:
    explicit Model(uint32_t seed) : random_(seed) {}

    // Each statement is bracketed by string_mark and string_cleanup(mark, 0), so every temporary
    // its expression made is released before check() inspects the pools. The run stops at the
    // first failure so the seed trace points at the statement that broke.
    void run(int statements) {
        make_variables();
        for (int i = 0; i < statements; ++i) {
            int32_t mark = string_mark();
            statement();
            string_cleanup(mark, 0);
            check();
            if (::testing::Test::HasFailure()) return;
        }
    }

private:
    std::mt19937 random_;
    std::vector<Variable> vars_;
    // The outer vector is sized to 4 once and never resized, so the data() pointers handed to
    // string_new_fixed stay valid for the whole run.
    std::vector<std::vector<uint8_t>> storage_ = std::vector<std::vector<uint8_t>>(4);

    // Uniform in [0, n-1]; n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    std::string random_text(int big = 1500) {
        // About one text in ten is long: 200 to 199+big bytes, so 200..1699 for the default. The
        // others are 0..39 bytes. Bytes take any value 0..255, zero included.
        int length = pick(10) == 0 ? 200 + pick(big) : pick(40);
        std::string t(length, '\0');
        for (auto& c : t) c = static_cast<char>(pick(256));
        return t;
    }

    BasicString* new_variable(int kind) {
        // Kind 0 gives a main-pool variable and any other kind a conventional one; statement()
        // passes in_conventional back here to recreate the same kind.
        return kind == 0 ? string_new(0, 0) : string_new_conventional(0, 0);
    }

    void make_variables() {
        // Alternating kinds give six main and six conventional variables, which the live counts at
        // the end of check() rely on.
        for (int i = 0; i < 12; ++i) vars_.push_back({new_variable(i % 2), "", nullptr});
        for (int i = 0; i < 4; ++i) {
            // The fixed lengths are 3, 8, 13 and 18, and each starts as all spaces in both the
            // buffer and the model.
            storage_[i].assign(3 + 5 * i, ' ');
            BasicString* f = string_new_fixed(storage_[i].data(), static_cast<int32_t>(storage_[i].size()), 0);
            vars_.push_back({f, std::string(storage_[i].size(), ' '), &storage_[i]});
        }
    }

    // An expression: a string and the text it must hold.
    std::pair<BasicString*, std::string> expression(int depth) {
        // Below depth 2 all nine cases can be picked: concatenation, a function result, LEFT$ and
        // UCASE$ recurse. Deeper, only the four leaf cases 0..3 can be picked, which ends the
        // recursion.
        switch (pick(depth > 2 ? 4 : 9)) {
            case 0: {
                const Variable& v = vars_[pick(static_cast<int>(vars_.size()))];
                return {v.s, v.expected};
            }
            case 1: {
                static const char* texts[] = {"", "x", "NORTH", "a somewhat longer literal text"};
                const char* t = texts[pick(4)];
                return {string_literal_z(t), t};
            }
            case 2: {
                std::string t = random_text();
                return {string_from_bytes(t.data(), static_cast<int32_t>(t.size())), t};
            }
            case 3: {
                std::string t = random_text(2500) + random_text();
                // The text here can reach 2699 + 1699 = 4398 bytes, more than a conventional
                // variable may keep, hence the 2000-byte cut in statement(). The string is
                // released by the statement's cleanup.
                BasicString* c = string_new_conventional(static_cast<int32_t>(t.size()), 1);
                std::copy(t.begin(), t.end(), c->chars);
                return {c, t};
            }
            case 4:
            case 5: {
                auto a = expression(depth + 1);
                auto b = expression(depth + 1);
                BasicString* r = string_concat(a.first, b.first);
                return {r, a.second + b.second};
            }
            case 6: {  // a FUNCTION's result: permanent, then made temporary
                auto a = expression(depth + 1);
                BasicString* f = string_new(0, 0);
                string_assign(f, a.first);
                return {string_make_temporary(f), a.second};
            }
            case 7: {
                auto a = expression(depth + 1);
                // n runs from -5 to 44 and the model clamps it to [0, size]. For example, n = -3
                // gives "", and n = 44 on a 10-byte text keeps all 10 bytes.
                int n = pick(50) - 5;
                int kept = std::max(0, std::min<int>(n, static_cast<int>(a.second.size())));
                return {string_left(a.first, n), a.second.substr(0, kept)};
            }
            default: {
                auto a = expression(depth + 1);
                std::string t = a.second;
                // Only ASCII a..z move by 32; bytes above 127 stay as they are, and string_ucase
                // must match this.
                for (auto& c : t)
                    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
                return {string_ucase(a.first), t};
            }
        }
    }

    void statement() {
        int what = pick(20);
        Variable& v = vars_[pick(static_cast<int>(vars_.size()))];
        // This branch is picked one statement in twenty; a fixed-length variable falls through to
        // an ordinary assignment instead.
        if (what == 0 && !v.fixed_storage) {  // leave scope: free and recreate
            int kind = v.s->in_conventional;
            string_free(v.s);
            v.s = new_variable(kind);
            v.expected.clear();
            return;
        }
        // Eighty temporaries overflow the small temporary list and make it grow. Freeing one from
        // the middle leaves a hole below the top, and run()'s cleanup releases the rest.
        if (what == 1) {  // many temporaries in one statement, one freed out of order
            std::vector<BasicString*> temps;
            for (int i = 0; i < 80; ++i) temps.push_back(string_literal_z("t"));
            string_free(temps[pick(80)]);
            return;
        }
        auto [value, text] = expression(0);
        // A failed ASSERT returns only from statement(); run() sees HasFailure after check() and
        // stops.
        ASSERT_EQ(text_of(value), text);
        // Conventional memory never grows: keep its variables modest.
        if (v.s->in_conventional && text.size() > 2000) {
            value = string_left(value, 2000);
            text.resize(2000);
        }
        string_assign(v.s, value);
        if (v.fixed_storage) {
            // Fixed-length assignment is modelled as truncating or padding with spaces to the
            // buffer size, e.g. "AB" into 8 bytes becomes "AB" followed by six spaces.
            text.resize(v.fixed_storage->size(), ' ');
        }
        v.expected = text;
    }

    void check_pool(const StringPool& pool, size_t limit, bool conventional) {
        // In the conventional pool no string byte may lie below data + 256.
        const uint8_t* previous_end = pool.data + (conventional ? 256 : 0);
        // Walking the list in slot order, each live string must start at or after the previous
        // one's end. This means list order is address order and no two strings overlap; holes are
        // skipped.
        for (int32_t i = 0; i < pool.list_count; ++i) {
            const BasicString* s = pool.list[i];
            if (s == STRING_HOLE) continue;
            ASSERT_EQ(s->pool_slot, i);
            ASSERT_EQ(s->in_conventional, conventional);
            ASSERT_GE(s->chars, previous_end) << "pool order or overlap at " << i;
            previous_end = s->chars + s->length;
            ASSERT_LE(previous_end, pool.data + pool.used);
        }
        // For the conventional pool the limit is the descriptor stack, so string bytes may never
        // reach the descriptors.
        ASSERT_LE(pool.used, limit);
    }

    void check() {
        check_pool(main_string_pool, main_string_pool.size, false);
        check_pool(conventional_string_pool, conventional_descriptor_stack, true);
        // The temporary mark must be back at its starting value of 1 after each statement's
        // cleanup.
        ASSERT_EQ(string_mark(), 1 + 0);  // every statement cleaned up
        std::map<const BasicString*, int> seen;
        for (const auto& v : vars_) {
            ASSERT_EQ(text_of(v.s), v.expected);
            ASSERT_FALSE(v.s->is_temporary);
            // A count above 1 means two variables hold the same descriptor.
            ASSERT_EQ(++seen[v.s], 1) << "two variables share a descriptor";
            if (v.fixed_storage) {
                ASSERT_EQ(v.s->chars, v.fixed_storage->data());
                continue;
            }
            const StringPool& pool = v.s->in_conventional ? conventional_string_pool : main_string_pool;
            ASSERT_LT(v.s->pool_slot, pool.list_count);
            ASSERT_EQ(pool.list[v.s->pool_slot], v.s);
            // The 4-byte descriptor is little-endian: length in bytes 0-1 and the chars offset
            // from conventional_data_area in bytes 2-3. Both must follow the string through
            // compaction; a length of 5 reads as 05 00.
            if (const uint8_t* d = v.s->conventional_descriptor) {
                ASSERT_EQ(d[0] | d[1] << 8, v.s->length);
                ASSERT_EQ(conventional_data_area() + (d[2] | d[3] << 8), v.s->chars);
            }
        }
        // Only the variables (and the start-up strings) are left in the pools.
        auto live = [](const StringPool& p) {
            int n = 0;
            for (int32_t i = 0; i < p.list_count; ++i) n += p.list[i] != STRING_HOLE;
            return n;
        };
        // Six main variables plus command_line_string, and six conventional variables plus
        // empty_string, space_string and opcode_message.
        ASSERT_EQ(live(main_string_pool), 6 + 1);
        ASSERT_EQ(live(conventional_string_pool), 6 + 3);
    }
};

}  // namespace

// Four hundred sequences, each seeded from a fixed generator so a failure can be reproduced from
// the traced seed.
TEST(StringProperty, RandomStatementsMatchThePlainModel) {
    std::mt19937 seeds(20261211);
    for (int sequence = 0; sequence < 400; ++sequence) {
        uint32_t seed = seeds();
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The pool size cycles through 4096, 8192, 12288 and 16384 bytes, with a list whose last
        // index is 15.
        string_store_reset(4096 + 4096 * (sequence % 4), 15);
        strings_startup();
        // As if a procedure held many conventional locals: less room.
        if (sequence % 2) conventional_descriptor_stack = 30000;
        Model(seed).run(300);
        if (::testing::Test::HasFailure()) return;
    }
}
