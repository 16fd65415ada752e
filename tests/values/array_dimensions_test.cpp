// Arrays of several dimensions: the element layout (first index fastest),
// the index checks, LBOUND/UBOUND, REDIM with and without PRESERVE, ERASE
// and the array's lock, compared with a model written from the rules.
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "fixture.h"
#include "runtime/values/arrays.h"

namespace {

// Adds a fresh lock store to the Store set-up, since arrays allocated here carry lock records that
// the tests check.
class ArrayDimensions : public Store {
protected:
    void SetUp() override {
        Store::SetUp();
        lock_store_reset();
    }
    // bounds holds lower/upper pairs, one per dimension, so {-2, 2, 1, 3} is two dimensions of 5
    // and 3 elements; string elements take 8 bytes, others 4.
    static ArrayDescriptor* make(const std::vector<int32_t>& bounds, bool strings, ArrayAllocation how) {
        ArrayDescriptor* a = array_descriptor_new(int32_t(bounds.size() / 2));
        array_allocate(a, bounds.data(), int32_t(bounds.size() / 2), strings ? 8 : 4, strings, how);
        return a;
    }
    // Takes the pending error (0 when none).
    static int32_t error() { return pending_error.exchange(0); }
};

// The model: the offset is the sum of (index - lower) * multiplier, where
// the first multiplier is 1 and each next one is the previous times the
// previous count; -1 when an index lies outside its dimension.
int64_t model_offset(const std::vector<int32_t>& bounds, const std::vector<int64_t>& index) {
    // Worked example with bounds {-2, 2, 1, 3} and index (0, 2): (0 + 2) * 1 + (2 - 1) * 5 = 7;
    // the multiplier 5 is the first count.
    int64_t offset = 0, multiplier = 1;
    for (size_t d = 0; d < index.size(); ++d) {
        // The count is taken in 64 bits so upper - lower + 1 cannot overflow for wide bounds.
        int64_t lo = bounds[2 * d], count = int64_t(bounds[2 * d + 1]) - lo + 1;
        if (index[d] < lo || index[d] >= lo + count) return -1;
        offset += (index[d] - lo) * multiplier;
        multiplier *= count;
    }
    return offset;
}

TEST_F(ArrayDimensions, OffsetsAndChecksMatchTheModelOverRandomShapes) {
    // A fixed seed makes a failing round repeat exactly.
    std::mt19937 random(16);
    for (int round = 0; round < 300; ++round) {
        int dims = 1 + int(random() % 4);
        std::vector<int32_t> bounds;
        for (int d = 0; d < dims; ++d) {
            // Lower bounds lie in -10..10 and each dimension holds 1 to 5 elements.
            int32_t lo = int32_t(random() % 21) - 10;
            bounds.push_back(lo);
            bounds.push_back(lo + int32_t(random() % 5));
        }
        ArrayDescriptor* a = make(bounds, false, ARRAY_DIM);
        ASSERT_EQ(error(), 0);
        ASSERT_EQ(a->dimensions, dims);
        for (int probe = 0; probe < 20; ++probe) {
            std::vector<int64_t> index;
            // Each index runs from lower - 1 to lower + 6: lower - 1 is always outside, and with
            // at most 5 elements lower + 5 and lower + 6 are too, so both sides of the range get
            // probed.
            for (int d = 0; d < dims; ++d) index.push_back(bounds[2 * d] + int64_t(random() % 8) - 1);
            int64_t expected = model_offset(bounds, index);
            int32_t got = array_offset_of(a, index.data(), dims);
            // For a bad index only error 9 is checked; the returned offset is not compared.
            if (expected < 0) {
                EXPECT_EQ(error(), 9);
            } else {
                EXPECT_EQ(error(), 0);
                EXPECT_EQ(got, expected);
            }
        }
        for (int d = 1; d <= dims; ++d) {
            EXPECT_EQ(array_bound(a, d, false), bounds[2 * (d - 1)]);
            EXPECT_EQ(array_bound(a, d, true), bounds[2 * (d - 1) + 1]);
        }
        EXPECT_EQ(error(), 0);
        // A dimension number past the last is out of range and raises error 9.
        array_bound(a, dims + 1, true);
        EXPECT_EQ(error(), 9);
        // false: the elements are not strings, so there are none to free.
        array_release(a, false);
    }
}

TEST_F(ArrayDimensions, TheFirstDimensionLivesInTheDescriptorsOwnFields) {
    allocate_static(3);  // the pool hands out exact sizes: the next place is odd
    ArrayDescriptor* a = make({-2, 2, 1, 3}, false, ARRAY_STATIC);
    // After the odd 3-byte allocation, both the descriptor and its data still land on 8-byte
    // boundaries.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 8, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a->data) % 8, 0u);
    // The first dimension sits in the descriptor's own lower_bound, count and multiplier; later
    // ones come from array_dimension, numbered from 0.
    EXPECT_EQ(a->lower_bound, -2);
    EXPECT_EQ(a->count, 5);
    EXPECT_EQ(a->multiplier, 1);
    ArrayDimension second = array_dimension(a, 1);
    EXPECT_EQ(second.lower_bound, 1);
    EXPECT_EQ(second.count, 3);
    EXPECT_EQ(second.multiplier, 5);
    EXPECT_EQ(a->flags, ARRAY_READY);
    // 5 elements in the first dimension times 3 in the second gives 15.
    EXPECT_EQ(array_elements(a), 15);
    ASSERT_NE(a->lock, nullptr);
    EXPECT_EQ(a->lock->type, LOCK_ARRAY);
}

TEST_F(ArrayDimensions, WrongShapesAndBoundsRaiseTheirErrors) {
    struct Case {
        std::vector<int32_t> bounds;
        int32_t code;
    } cases[] = {
        {{1, 0}, 9},                  // upper below lower
        {{0, 3, 5, 4}, 9},            // the second dimension empty
        {{0, 65535, 0, 65535}, 7},    // too many bytes
        {{INT32_MIN, INT32_MAX}, 7},  // a count beyond 32 bits
    };
    // Whatever the failure, the count stays 0, so any index into the array then raises error 9.
    for (const auto& c : cases) {
        ArrayDescriptor* a = make(c.bounds, false, ARRAY_DIM);
        EXPECT_EQ(error(), c.code);
        EXPECT_EQ(a->count, 0);
        int64_t index[2] = {0, 0};
        array_offset_of(a, index, int32_t(c.bounds.size() / 2));
        EXPECT_EQ(error(), 9) << "an array without elements";
    }
    ArrayDescriptor* two = make({0, 1, 0, 1}, false, ARRAY_DIM);
    int64_t one_index[1] = {0};
    // Fewer indexes than dimensions: array_offset_of gives -1 and error 9, and the single-index
    // array_offset gives 0 with the same error.
    EXPECT_EQ(array_offset_of(two, one_index, 1), -1);
    EXPECT_EQ(error(), 9);
    EXPECT_EQ(array_offset(two, 0), 0);
    EXPECT_EQ(error(), 9) << "a single index into two dimensions";
    // DIM of an array that has elements: Duplicate definition.
    int32_t again[4] = {0, 1, 0, 1};
    array_allocate(two, again, 2, 4, false, ARRAY_DIM);
    EXPECT_EQ(error(), 10);
    // STATIC: the second allocation leaves the elements alone.
    static_cast<int32_t*>(two->data)[3] = 77;
    array_allocate(two, again, 2, 4, false, ARRAY_ONCE);
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(static_cast<int32_t*>(two->data)[3], 77);
    // REDIM with another number of dimensions.
    int32_t three[6] = {0, 1, 0, 1, 0, 1};
    // Three bounds pairs against a two-dimensional array: error 9.
    array_allocate(two, three, 3, 4, false, ARRAY_REDIM);
    EXPECT_EQ(error(), 9);
}

TEST_F(ArrayDimensions, PreserveKeepsEveryElementWhoseIndexesRemain) {
    std::mt19937 random(7);
    for (int round = 0; round < 100; ++round) {
        int dims = 1 + int(random() % 3);
        auto shape = [&] {
            std::vector<int32_t> b;
            for (int d = 0; d < dims; ++d) {
                int32_t lo = int32_t(random() % 7) - 3;
                b.push_back(lo);
                b.push_back(lo + int32_t(random() % 4));
            }
            return b;
        };
        std::vector<int32_t> before = shape(), after = shape();
        // Both shapes have the same number of dimensions, so PRESERVE only changes bounds; the
        // string array starts dynamic.
        ArrayDescriptor* a = make(before, true, ARRAY_REDIM);
        // Each element holds the text of its own indexes.
        std::map<std::vector<int64_t>, std::string> written;
        std::vector<int64_t> index(static_cast<size_t>(dims), 0);
        // Walks every index combination of the old shape, depth d setting index[d], and writes
        // each element's own indexes as its text.
        std::function<void(int)> each = [&](int d) {
            if (d == dims) {
                std::string text;
                for (int64_t i : index) text += std::to_string(i) + ",";
                int32_t o = array_offset_of(a, index.data(), dims);
                string_assign(static_cast<BasicString**>(a->data)[o], temporary(text));
                written[index] = text;
                return;
            }
            for (int64_t i = before[2 * d]; i <= before[2 * d + 1]; ++i) {
                index[size_t(d)] = i;
                each(d + 1);
            }
        };
        each(0);
        array_allocate(a, after.data(), dims, 8, true, ARRAY_PRESERVE);
        ASSERT_EQ(error(), 0);
        // Walks the new shape: an index that also existed before must still hold its own text, and
        // a new one must read as an empty string.
        std::function<void(int)> check = [&](int d) {
            if (d == dims) {
                int32_t o = array_offset_of(a, index.data(), dims);
                auto it = written.find(index);
                std::string expected = it == written.end() ? "" : it->second;
                EXPECT_EQ(text_of(static_cast<BasicString**>(a->data)[o]), expected);
                return;
            }
            for (int64_t i = after[2 * d]; i <= after[2 * d + 1]; ++i) {
                index[size_t(d)] = i;
                check(d + 1);
            }
        };
        check(0);
        EXPECT_EQ(error(), 0);
        // true: the string elements are freed along with the array.
        array_release(a, true);
    }
}

TEST_F(ArrayDimensions, EraseFreesADynamicArrayAndClearsAStaticOneAndReleasesTheLock) {
    ArrayDescriptor* dynamic = make({1, 3}, false, ARRAY_REDIM);
    LockRecord* lock = dynamic->lock;
    uint64_t id = lock->id;
    ASSERT_NE(id, 0u);
    array_erase(dynamic, false);
    // After ERASE the dynamic array has no elements, so indexing it raises error 9.
    EXPECT_EQ(lock->id, 0u) << "a block over the array fails from now on";
    EXPECT_EQ(dynamic->count, 0);
    int64_t index[1] = {1};
    EXPECT_EQ(array_offset_of(dynamic, index, 1), -1);
    EXPECT_EQ(error(), 9);
    // DIM again after ERASE is allowed.
    int32_t bounds[2] = {1, 3};
    // ERASE leaves the descriptor ready for a fresh DIM without error 10.
    array_allocate(dynamic, bounds, 1, 4, false, ARRAY_DIM);
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(dynamic->count, 3);

    ArrayDescriptor* fixed = make({0, 2, 0, 1}, true, ARRAY_STATIC);
    // Element 5 is the last of the 3 by 2 static array.
    string_assign(static_cast<BasicString**>(fixed->data)[5], temporary("kept?"));
    uint64_t old_id = fixed->lock->id;
    // ERASE of a static array keeps its shape (count 3), empties its strings and gives it a lock
    // with a new id.
    array_erase(fixed, true);
    EXPECT_EQ(fixed->count, 3);
    EXPECT_EQ(text_of(static_cast<BasicString**>(fixed->data)[5]), "");
    ASSERT_NE(fixed->lock, nullptr);
    EXPECT_NE(fixed->lock->id, old_id);
    EXPECT_EQ(error(), 0);
}

}  // namespace
