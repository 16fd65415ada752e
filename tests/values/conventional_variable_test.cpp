// Variables placed in the conventional data area for VARPTR$: aligned,
// zeroed, below every descriptor handed out so far, and kept clear of the
// string bytes and of later descriptors.
#include <cstring>

#include "fixture.h"

using ConventionalVariables = Store;

TEST_F(ConventionalVariables, TakenAlignedBelowTheDescriptorsAndZeroed) {
    const uint32_t top = conventional_descriptor_stack;
    std::memset(conventional_data_area() + top - 16, 0xAA, 16);
    auto* a = static_cast<uint8_t*>(conventional_variable(2));
    auto* b = static_cast<uint8_t*>(conventional_variable(8));
    const uint32_t at_a = uint32_t(a - conventional_data_area()), at_b = uint32_t(b - conventional_data_area());
    EXPECT_EQ(at_a % 8, 0u);
    EXPECT_EQ(at_b % 8, 0u);
    EXPECT_LE(at_a + 2, top);
    EXPECT_LE(at_b + 8, at_a);
    EXPECT_EQ(a[0] | a[1], 0);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(b[k], 0);
    // A string descriptor made afterwards lands below both variables.
    BasicString* s = string_new_conventional(0, 0);
    EXPECT_LE(uint32_t(s->conventional_descriptor_offset) + 4, at_b);
    string_assign(s, literal("text that must not reach the variables"));
    EXPECT_EQ(b[0], 0);
}

TEST_F(ConventionalVariables, MeetingTheStringBytesIsCritical) {
    const uint32_t room = conventional_descriptor_stack - conventional_string_pool.used;
    EXPECT_CRITICAL(conventional_variable(room + 1), "Critical Error #14");
}
