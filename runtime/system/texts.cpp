// The date, the time and the environment as texts.
#include "runtime/system/texts.h"

#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/environment.h"
#include "runtime/core/errors.h"
#include "runtime/core/startup_hooks.h"
#include "runtime/values/basic_string.h"

int32_t environment_count = 1;

namespace {

CalendarSource calendar_source = nullptr;

// Writes the value's last `digits` decimal digits at out.
void put_digits(uint8_t* out, int32_t value, int32_t digits) {
    for (int32_t i = digits - 1; i >= 0; --i, value /= 10) out[i] = uint8_t('0' + value % 10);
}

// A temporary of `length` with `separator` at positions 3 and 6 and the
// three fields of the local time that `pick` chooses; empty after error 5.
template <typename Pick>
BasicString* calendar_text(int32_t length, uint8_t separator, Pick pick) {
    BasicString* s = string_new(length, 1);
    if (!s || s->length != length) return s;
    s->chars[2] = s->chars[5] = separator;
    int64_t seconds = calendar_source ? calendar_source() : platform_calendar_seconds();
    PlatformLocalTime local;
    if (seconds == -1 || !platform_local_time(seconds, &local)) {
        raise_error(5);
        s->length = 0;
        return s;
    }
    pick(s->chars, local);
    return s;
}

}  // namespace

void set_calendar_source(CalendarSource source) { calendar_source = source; }

int64_t calendar_seconds() { return calendar_source ? calendar_source() : platform_calendar_seconds(); }

void environment_startup() { environment_count = platform_environment_count() + 1; }

BasicString* date_text() {
    return calendar_text(10, '-', [](uint8_t* out, const PlatformLocalTime& t) {
        put_digits(out, t.month, 2);
        put_digits(out + 3, t.day, 2);
        put_digits(out + 6, t.year, 4);
    });
}

BasicString* time_text() {
    return calendar_text(8, ':', [](uint8_t* out, const PlatformLocalTime& t) {
        put_digits(out, t.hour, 2);
        put_digits(out + 3, t.minute, 2);
        put_digits(out + 6, t.second, 2);
    });
}

// The system clock belongs to the system: these statements are accepted
// and change nothing.
void set_date_text(const BasicString*) {}
void set_time_text(const BasicString*) {}

BasicString* environment_by_name(const char* name) {
    const char* value = name ? platform_get_environment(name) : nullptr;
    if (!value) return string_from_bytes("", 0);
    return string_from_bytes(value, int32_t(std::strlen(value)));
}

BasicString* environment_by_index(int32_t n) {
    if (n < 1) {
        raise_error(5);
        return string_from_bytes("", 0);
    }
    // Past the last entry (the count runs ahead after a replacement): empty.
    const char* entry = n < environment_count ? platform_environment_entry(n - 1) : nullptr;
    if (!entry) return string_from_bytes("", 0);
    return string_from_bytes(entry, int32_t(std::strlen(entry)));
}

void environment_add(const BasicString* text) {
    std::string entry;
    if (text && text->length > 0) entry.assign(reinterpret_cast<const char*>(text->chars), size_t(text->length));
    // A zero byte ends the text, as it does for the C library.
    entry.resize(std::strlen(entry.c_str()));
    if (!platform_set_environment(entry.c_str())) {
        raise_error(5);
        return;
    }
    ++environment_count;
}
