// What translated BASIC code is made of: the statement forms around each
// statement's action, and the arithmetic of the BASIC numeric types with
// their overflow errors. Translated programs include this header; nothing in
// the runtime depends on it.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/core/errors.h"
#include "runtime/core/stack_guard.h"
#include "runtime/core/state.h"
#include "runtime/values/basic_string.h"
#include "runtime/values/statement_tail.h"

namespace basic {

// ---- The statement forms. A routine takes the temporary-string mark once,
// on entry (every statement leaves the temporaries as it found them), and
// each statement is written inline, without a function of its own:
//
//     if (basic::no_error()) { ACTION } basic::statement_end(LINE);        no strings
//     if (basic::no_error()) { ACTION } basic::statement_end(LINE, mark);  strings
//     if (basic::tested(LINE[, mark], TEST)) ...                           IF, loops, CASE
//
// A program whose error handler can RESUME (run the failed statement
// again) wraps each statement in a loop instead:
//
//     do { if (basic::no_error()) { ACTION } } while (basic::statement_again(LINE, mark));
//     do { c = TEST; } while (basic::statement_again(LINE, mark)); if (c) ...

// No error pending: the statement's action may run.
inline bool no_error() { return pending_error.load(std::memory_order_relaxed) == 0; }

// The end of a statement that made no temporary strings: the hook runs
// when something is pending.
inline void statement_end(uint32_t line) {
    if (check_pending.load(std::memory_order_relaxed)) [[unlikely]]
        statement_hook(line);
}

// Whether the hook is due, read as a plain word: g++ treats every atomic
// access, relaxed ones too, as a fence for all memory, which would keep a
// loop from holding anything in registers. The word is a level that only
// the hook lowers; a read that comes late only delays the hook, as a lost
// race does.
static_assert(sizeof(check_pending) == sizeof(int32_t) && std::atomic<int32_t>::is_always_lock_free);
#if defined(__SANITIZE_THREAD__)
// The thread checker sees the plain read as a race: it gets the atomic one.
inline bool hook_due() { return check_pending.load(std::memory_order_relaxed) != 0; }
#else
inline bool hook_due() { return *reinterpret_cast<const volatile int32_t*>(&check_pending) != 0; }
#endif

// The end of a statement that may have made temporaries: they go first.
inline void statement_end(uint32_t line, int32_t mark) {
    if (string_temporary_top > mark) string_cleanup(mark, 0);
    statement_end(line);
}

// The test of an IF, a loop or a CASE: worked out, then the statement's
// end, then branched on.
inline bool tested(uint32_t line, bool value) {
    statement_end(line);
    return value;
}
inline bool tested(uint32_t line, int32_t mark, bool value) {
    statement_end(line, mark);
    return value;
}

// The end of a statement in a program that can RESUME: true when the
// statement must run again.
inline bool statement_again(uint32_t line, int32_t mark) {
    if (string_temporary_top > mark) string_cleanup(mark, 0);
    if (check_pending.load(std::memory_order_relaxed)) [[unlikely]] {
        statement_hook(line);
        return retry_statement.load(std::memory_order_relaxed) == 1;
    }
    return false;
}

// First in every SUB, FUNCTION, DEF FN and the module's body: recursion
// that would run the program thread out of stack ends with "Out of stack
// space" instead of a crash. The frame address is on the real stack even
// where a sanitizer keeps locals elsewhere.
inline void procedure_entry() {
    if (reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < stack_limit) stack_exhausted();
}

inline BasicString* literal(const char* text) { return string_literal_z(text); }

// BASIC truth values.
inline int32_t truth(bool b) { return b ? -1 : 0; }
inline int16_t truth16(bool b) { return b ? int16_t(-1) : int16_t(0); }

// ---- Conversions: floating values round to nearest, ties to even; a value
// outside the target raises error 6 and gives 0.
template <class T>
inline T to_integer(long double value) {
    if (!(value > -1e30L && value < 1e30L)) {
        raise_error(6);
        return 0;
    }
    long double r = __builtin_rintl(value);  // the unit's rounding: to nearest, ties to even
    if (r < static_cast<long double>(std::numeric_limits<T>::min()) ||
        r > static_cast<long double>(std::numeric_limits<T>::max())) {
        raise_error(6);
        return 0;
    }
    return static_cast<T>(r);
}
template <class T>
inline T to_integer(int64_t value) {
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) {
        raise_error(6);
        return 0;
    }
    return static_cast<T>(value);
}
inline int16_t to_i16(double v) { return to_integer<int16_t>(static_cast<long double>(v)); }
inline int16_t to_i16(float v) { return to_integer<int16_t>(static_cast<long double>(v)); }
inline int16_t to_i16(int32_t v) { return to_integer<int16_t>(static_cast<int64_t>(v)); }
inline int16_t to_i16(int16_t v) { return v; }
inline int32_t to_i32(double v) { return to_integer<int32_t>(static_cast<long double>(v)); }
inline int32_t to_i32(float v) { return to_integer<int32_t>(static_cast<long double>(v)); }
inline int32_t to_i32(int32_t v) { return v; }
inline int32_t to_i32(int16_t v) { return v; }
inline float to_single(double v) {
    if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) {
        raise_error(6);
        return 0;
    }
    return static_cast<float>(v);
}

// ---- SINGLE and DOUBLE arithmetic is carried out in extended precision
// (a 64-bit mantissa, as the floating-point unit is set up) and rounded
// once, when the value is stored, passed, or used in its own type: a
// value beyond the type's range is error 6 (Overflow) there.
using ext = long double;
// The smallest magnitudes that round to an infinity: the largest finite
// value plus half its last place (a tie rounds to the even infinity).
constexpr long double SINGLE_OVERFLOW = 0x1.ffffffp+127L;
constexpr long double DOUBLE_OVERFLOW = 0x1.fffffffffffff8p+1023L;
// Compared before rounding, in the unit's own registers.
inline float to_single(long double v) {
    if (std::fabs(v) >= SINGLE_OVERFLOW) [[unlikely]] {
        raise_error(6);
        return 0;
    }
    return static_cast<float>(v);
}
inline double to_double(long double v) {
    if (std::fabs(v) >= DOUBLE_OVERFLOW) [[unlikely]] {
        raise_error(6);
        return 0;
    }
    return static_cast<double>(v);
}
inline int16_t to_i16(long double v) { return to_integer<int16_t>(v); }
inline int32_t to_i32(long double v) { return to_integer<int32_t>(v); }
// / and ^: division by zero is error 11; a power without a real value
// (a negative number to a fraction) is error 5.
inline long double divide_extended(long double a, long double b) {
    if (b == 0) [[unlikely]] {
        raise_error(11);
        return 0;
    }
    return a / b;
}
inline long double power_extended(long double a, long double b) {
    long double r = std::pow(a, b);
    if (std::isnan(r) && !std::isnan(a) && !std::isnan(b)) [[unlikely]] {
        raise_error(5);
        return 0;
    }
    return r;
}

// ---- Integer arithmetic of INTEGER (16-bit) and LONG (32-bit) values.
template <class T>
inline T checked(int64_t value) {
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) {
        raise_error(6);
        return 0;
    }
    return static_cast<T>(value);
}
template <class T>
inline T add(T a, T b) { return checked<T>(int64_t(a) + int64_t(b)); }
template <class T>
inline T subtract(T a, T b) { return checked<T>(int64_t(a) - int64_t(b)); }
template <class T>
inline T multiply(T a, T b) { return checked<T>(int64_t(a) * int64_t(b)); }
template <class T>
inline T negate(T a) { return checked<T>(-int64_t(a)); }
// \ and MOD: truncating, the remainder takes the dividend's sign.
template <class T>
inline T int_divide(T a, T b) {
    if (b == 0) {
        raise_error(11);
        return 0;
    }
    return checked<T>(int64_t(a) / int64_t(b));
}
template <class T>
inline T modulo(T a, T b) {
    if (b == 0) {
        raise_error(11);
        return 0;
    }
    return static_cast<T>(int64_t(a) % int64_t(b));
}
// + - * / and ^ on SINGLE and DOUBLE values: a result beyond the type's
// range is error 6 (Overflow), not an infinity.
template <class T>
inline T finite(T r) {
    if (std::isinf(r)) {
        raise_error(6);
        return 0;
    }
    return r;
}
// / on floating values.
template <class T>
inline T divide(T a, T b) {
    if (b == 0) {
        raise_error(11);
        return 0;
    }
    return finite<T>(a / b);
}
inline double power(double a, double b) {
    double r = std::pow(a, b);
    if (std::isnan(r) && !std::isnan(a) && !std::isnan(b)) {
        raise_error(5);
        return 0;
    }
    return finite(r);
}
// IMP and EQV on the bits of integers.
template <class T>
inline T imp(T a, T b) { return static_cast<T>(~a | b); }
template <class T>
inline T eqv(T a, T b) { return static_cast<T>(~(a ^ b)); }

// SGN.
template <class T>
inline int16_t sign(T v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// ---- FOR: the test before each pass.
template <class T>
inline bool for_done(T counter, T limit, T step) {
    return step >= 0 ? counter > limit : counter < limit;
}


}  // namespace basic

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "runtime/values/arrays.h"
#include "runtime/values/numbers.h"
#include "runtime/values/string_functions.h"

namespace basic {

// The address of a value that lives to the end of the full expression: an
// expression passed where a SUB takes a variable by reference.
template <class T>
inline T* temporary_address(T&& value) { return &value; }

// A number a procedure gets by reference may be a field of a packed
// record, at any offset: the procedure reaches it through a type of
// alignment 1.
typedef int16_t unaligned_int16_t __attribute__((aligned(1)));
typedef int32_t unaligned_int32_t __attribute__((aligned(1)));
typedef float unaligned_float __attribute__((aligned(1)));
typedef double unaligned_double __attribute__((aligned(1)));

// A string expression passed by reference: a permanent copy for the call.
struct StringCopy {
    BasicString* s;
    explicit StringCopy(BasicString* value) : s(string_new(0, 0)) { string_assign(s, value); }
    ~StringCopy() { string_free(s); }
    StringCopy(const StringCopy&) = delete;
    StringCopy& operator=(const StringCopy&) = delete;
    BasicString* get() const { return s; }
};

// The static pool hands out exact sizes; a variable of the translated
// program starts at an 8-byte boundary so that every type is aligned.
inline void align_static() {
    uintptr_t at = reinterpret_cast<uintptr_t>(allocate_static(0));
    if (uintptr_t pad = (8 - (at & 7)) & 7) allocate_static(pad);
}

// A variable of the static pool, zeroed.
template <class T>
inline T* static_variable() {
    align_static();
    T* v = static_cast<T*>(allocate_static(sizeof(T)));
    *v = T(0);
    return v;
}

// A zeroed spare element, as large as the one asked for: where an access
// goes after error 9, so that the statement can finish harmlessly.
[[gnu::cold, gnu::noinline]] inline void* spare_element(size_t element_size) {
    static void* spare = nullptr;
    static size_t spare_size = 0;
    size_t size = element_size > 16 ? element_size : 16;
    if (size > spare_size) {
        void* grown = std::realloc(spare, size);
        if (!grown) {
            raise_error(257);
            return nullptr;
        }
        spare = grown;
        spare_size = size;
    }
    std::memset(spare, 0, spare_size);
    return spare;
}
[[gnu::cold, gnu::noinline]] inline void* missing_element(size_t element_size) {
    raise_error(9);
    return spare_element(element_size);
}

// Elements of arrays of one, two or three dimensions (the translator knows
// the number): each index checked against its dimension (error 9 and the
// spare element for one outside, or for an array without elements). The
// subtraction wraps: an index below the lower bound becomes a large
// unsigned offset, and no int32 index can wrap back into range. The place
// is worked out before the test (as a number: it is used only when the test
// passes), so that a loop reads the descriptor once rather than every pass.
template <class T>
inline T& element_at(const ArrayDescriptor* a, int32_t i) {
    uint32_t k = uint32_t(i) - uint32_t(a->lower_bound);
    uintptr_t at = reinterpret_cast<uintptr_t>(a->data) + k * sizeof(T);
    if (k < uint32_t(a->count)) [[likely]]
        return *reinterpret_cast<T*>(at);
    return *static_cast<T*>(missing_element(sizeof(T)));
}
template <class T>
inline T& element_at(const ArrayDescriptor* a, int32_t i, int32_t j) {
    const auto* d = reinterpret_cast<const ArrayDimension*>(a + 1);
    uint32_t k = uint32_t(i) - uint32_t(a->lower_bound), l = uint32_t(j) - uint32_t(d[0].lower_bound);
    uintptr_t at = reinterpret_cast<uintptr_t>(a->data) + (k + size_t(l) * uint32_t(d[0].multiplier)) * sizeof(T);
    // Both indexes within: both differences negative, and so their AND:
    // one test, the index that does not move in a loop worked out once.
    if (((int64_t(k) - a->count) & (int64_t(l) - d[0].count)) < 0) [[likely]]
        return *reinterpret_cast<T*>(at);
    return *static_cast<T*>(missing_element(sizeof(T)));
}
template <class T>
inline T& element_at(const ArrayDescriptor* a, int32_t i, int32_t j, int32_t m) {
    const auto* d = reinterpret_cast<const ArrayDimension*>(a + 1);
    uint32_t k = uint32_t(i) - uint32_t(a->lower_bound), l = uint32_t(j) - uint32_t(d[0].lower_bound),
             n = uint32_t(m) - uint32_t(d[1].lower_bound);
    size_t offset = k + size_t(l) * uint32_t(d[0].multiplier) + size_t(n) * uint32_t(d[1].multiplier);
    uintptr_t at = reinterpret_cast<uintptr_t>(a->data) + offset * sizeof(T);
    if (((int64_t(k) - a->count) & (int64_t(l) - d[0].count) & (int64_t(n) - d[1].count)) < 0) [[likely]]
        return *reinterpret_cast<T*>(at);
    return *static_cast<T*>(missing_element(sizeof(T)));
}

// Element access of numeric arrays, checked.
template <class T>
inline T& element(const ArrayDescriptor* a, int64_t index) {
    static T spare;
    if (a->count == 0) {
        raise_error(9);
        spare = T{};
        return spare;
    }
    return static_cast<T*>(a->data)[array_offset(a, index)];
}

// Elements of arrays of several dimensions, and of arrays passed to a
// procedure (whose number of dimensions shows only at run time). After
// error 9 the access goes to a spare element.
inline void* element_address(const ArrayDescriptor* a, std::initializer_list<int64_t> indexes, size_t element_size) {
    int32_t offset = array_offset_of(a, indexes.begin(), int32_t(indexes.size()));
    if (offset < 0) return spare_element(element_size);
    return static_cast<char*>(a->data) + int64_t(offset) * a->element_size;
}
template <class T>
inline T& element(const ArrayDescriptor* a, std::initializer_list<int64_t> indexes) {
    return *static_cast<T*>(element_address(a, indexes, sizeof(T)));
}
inline BasicString* string_element(const ArrayDescriptor* a, std::initializer_list<int64_t> indexes) {
    int32_t offset = array_offset_of(a, indexes.begin(), int32_t(indexes.size()));
    if (offset < 0) return empty_string;
    return static_cast<BasicString**>(a->data)[offset];
}
// An element of an array of STRING * n.
inline uint8_t* fixed_element(const ArrayDescriptor* a, std::initializer_list<int64_t> indexes, int32_t length) {
    return static_cast<uint8_t*>(element_address(a, indexes, size_t(length)));
}

// DIM and REDIM: bounds lo1, hi1, lo2, hi2, ...
inline void dimension(ArrayDescriptor* a, std::initializer_list<int32_t> bounds, int32_t element_size, bool strings,
                      ArrayAllocation how) {
    array_allocate(a, bounds.begin(), int32_t(bounds.size() / 2), element_size, strings, how);
}

// The descriptor of a procedure's own array, in its activation.
template <int N>
struct LocalArray {
    ArrayDescriptor head;
    ArrayDimension more[N > 1 ? N - 1 : 1];
    LocalArray() { array_descriptor_init(&head, N); }
    ArrayDescriptor* get() { return &head; }
};
static_assert(sizeof(ArrayDescriptor) % alignof(ArrayDimension) == 0, "dimensions follow the descriptor");

// Zeroed storage from the static pool (records, fixed-length strings).
inline void* zeroed_static(size_t size) {
    align_static();
    void* p = allocate_static(size);
    std::memset(p, 0, size);
    return p;
}

// HEX$ and OCT$: the digits of the value's bits, upper case, no leading zeros.
inline BasicString* radix_text(uint32_t value, uint32_t radix) {
    char digits[12];
    int n = 0;
    do {
        digits[n++] = "0123456789ABCDEF"[value % radix];
        value /= radix;
    } while (value);
    char text[12];
    for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
    return string_from_bytes(text, n);
}

// ---- The fast form of a simple FOR loop (numeric assignments and IFs
// over variables and array elements) runs without a single call: where the
// statement form would raise an error, these twins of the arithmetic set
// `failed` instead, and the loop goes on in the statement form from the
// start of the statement that failed, which raises the error there.
namespace fast {
inline bool failed = false;
using basic::ext;
using basic::truth16;
using basic::imp;
using basic::eqv;

template <class T>
inline T checked(int64_t value) {
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) [[unlikely]] {
        failed = true;
        return 0;
    }
    return static_cast<T>(value);
}
template <class T>
inline T add(T a, T b) { return checked<T>(int64_t(a) + int64_t(b)); }
template <class T>
inline T subtract(T a, T b) { return checked<T>(int64_t(a) - int64_t(b)); }
template <class T>
inline T multiply(T a, T b) { return checked<T>(int64_t(a) * int64_t(b)); }
template <class T>
inline T negate(T a) { return checked<T>(-int64_t(a)); }
template <class T>
inline T int_divide(T a, T b) {
    if (b == 0) [[unlikely]] {
        failed = true;
        return 0;
    }
    return checked<T>(int64_t(a) / int64_t(b));
}
template <class T>
inline T modulo(T a, T b) {
    if (b == 0) [[unlikely]] {
        failed = true;
        return 0;
    }
    return static_cast<T>(int64_t(a) % int64_t(b));
}
template <class T>
inline T to_integer(long double value) {
    long double r = __builtin_rintl(value);
    if (!(r >= static_cast<long double>(std::numeric_limits<T>::min()) &&
          r <= static_cast<long double>(std::numeric_limits<T>::max()))) [[unlikely]] {
        failed = true;
        return 0;
    }
    return static_cast<T>(r);
}
inline int16_t to_i16(long double v) { return to_integer<int16_t>(v); }
inline int16_t to_i16(double v) { return to_integer<int16_t>(v); }
inline int16_t to_i16(float v) { return to_integer<int16_t>(v); }
inline int16_t to_i16(int32_t v) { return checked<int16_t>(v); }
inline int16_t to_i16(int16_t v) { return v; }
inline int32_t to_i32(long double v) { return to_integer<int32_t>(v); }
inline int32_t to_i32(double v) { return to_integer<int32_t>(v); }
inline int32_t to_i32(float v) { return to_integer<int32_t>(v); }
inline int32_t to_i32(int32_t v) { return v; }
inline int32_t to_i32(int16_t v) { return v; }
inline float to_single(long double v) {
    if (std::fabs(v) >= SINGLE_OVERFLOW) [[unlikely]] {
        failed = true;
        return 0;
    }
    return static_cast<float>(v);
}
inline float to_single(double v) { return to_single(static_cast<long double>(v)); }
inline double to_double(long double v) {
    if (std::fabs(v) >= DOUBLE_OVERFLOW) [[unlikely]] {
        failed = true;
        return 0;
    }
    return static_cast<double>(v);
}
inline long double divide_extended(long double a, long double b) {
    if (b == 0) [[unlikely]] {
        failed = true;
        return 0;
    }
    return a / b;
}
inline long double power_extended(long double a, long double b) {
    long double r = std::pow(a, b);
    if (std::isnan(r) && !std::isnan(a) && !std::isnan(b)) [[unlikely]] {
        failed = true;
        return 0;
    }
    return r;
}
// An element outside its array: a dummy to read, never written, since the
// statement gives way before its store.
template <class T>
inline T& missing() {
    static T dummy;
    failed = true;
    return dummy;
}
template <class T>
inline T& element_at(const ArrayDescriptor* a, int32_t i) {
    uint32_t k = uint32_t(i) - uint32_t(a->lower_bound);
    uintptr_t at = reinterpret_cast<uintptr_t>(a->data) + k * sizeof(T);
    if (k < uint32_t(a->count)) [[likely]]
        return *reinterpret_cast<T*>(at);
    return missing<T>();
}
template <class T>
inline T& element_at(const ArrayDescriptor* a, int32_t i, int32_t j) {
    // Every field read before the test: in a loop they are all read on
    // every pass and may be read once, before it.
    const auto* d = reinterpret_cast<const ArrayDimension*>(a + 1);
    uint32_t k = uint32_t(i) - uint32_t(a->lower_bound), l = uint32_t(j) - uint32_t(d[0].lower_bound);
    uintptr_t at = reinterpret_cast<uintptr_t>(a->data) + (k + size_t(l) * uint32_t(d[0].multiplier)) * sizeof(T);
    if ((k < uint32_t(a->count)) & (l < uint32_t(d[0].count))) [[likely]]
        return *reinterpret_cast<T*>(at);
    return missing<T>();
}
template <class T>
inline T& element_at(const ArrayDescriptor* a, int32_t i, int32_t j, int32_t m) {
    const auto* d = reinterpret_cast<const ArrayDimension*>(a + 1);
    uint32_t k = uint32_t(i) - uint32_t(a->lower_bound), l = uint32_t(j) - uint32_t(d[0].lower_bound),
             n = uint32_t(m) - uint32_t(d[1].lower_bound);
    size_t offset = k + size_t(l) * uint32_t(d[0].multiplier) + size_t(n) * uint32_t(d[1].multiplier);
    uintptr_t at = reinterpret_cast<uintptr_t>(a->data) + offset * sizeof(T);
    if ((k < uint32_t(a->count)) & (l < uint32_t(d[0].count)) & (n < uint32_t(d[1].count))) [[likely]]
        return *reinterpret_cast<T*>(at);
    return missing<T>();
}
}  // namespace fast

// ERL. A program with line numbers gets the number of the line the error
// is on, or of the last numbered line before it (0 when there is none), as
// its IF ERL = ... tests expect; a program without them gets the line of
// its source. `numbers` holds (source line, number) pairs in line order.
inline uint32_t numbered_line(uint32_t line, const uint32_t (*numbers)[2], int32_t count) {
    if (count == 0) return line;
    uint32_t found = 0;
    for (int32_t i = 0; i < count && numbers[i][0] <= line; ++i) found = numbers[i][1];
    return found;
}

// SWAP of two strings.
inline void swap_strings(BasicString* a, BasicString* b) {
    BasicString* t = string_new(0, 0);
    string_assign(t, a);
    string_assign(a, b);
    string_assign(b, t);
    string_free(t);
}

// SWAP of two numbers or records, by their bytes: a field of a TYPE
// record may sit at any offset, where no number may be read in place.
inline void swap_bytes(void* a, void* b, size_t size) {
    unsigned char t[256];
    for (size_t done = 0; done < size; done += sizeof t) {
        const size_t n = size - done < sizeof t ? size - done : sizeof t;
        std::memcpy(t, static_cast<unsigned char*>(a) + done, n);
        std::memmove(static_cast<unsigned char*>(a) + done, static_cast<unsigned char*>(b) + done, n);
        std::memcpy(static_cast<unsigned char*>(b) + done, t, n);
    }
}

}  // namespace basic

namespace basic {

// SQR: error 5 for a negative value.
inline double square_root(double v) {
    if (v < 0) {
        raise_error(5);
        return 0;
    }
    return std::sqrt(v);
}

}  // namespace basic

namespace basic {

// RESUME: only inside a running error handler (else error 20).
inline bool resume_allowed() {
    if (!error_handler_running) raise_error(20);
    return pending_error.load(std::memory_order_relaxed) == 0;
}

}  // namespace basic

#include <string>

#include "runtime/system/texts.h"

namespace basic {

// ENVIRON$(name$): the name as a C string.
inline BasicString* environment_named(BasicString* name) {
    std::string text(reinterpret_cast<const char*>(name->chars), size_t(name->length));
    if (name->is_temporary) string_free(name);
    return environment_by_name(text.c_str());
}

}  // namespace basic
