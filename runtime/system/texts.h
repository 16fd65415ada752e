// DATE$, TIME$, ENVIRON$ and ENVIRON.
#pragma once
#include <cstdint>

struct BasicString;

// Entries of the process environment plus one (its terminating entry),
// counted at start-up; ENVIRON raises it by one each time.
extern int32_t environment_count;

BasicString* date_text();   // "MM-DD-YYYY"
BasicString* time_text();   // "HH:MM:SS"
void set_date_text(const BasicString* text);
void set_time_text(const BasicString* text);

BasicString* environment_by_name(const char* name);
BasicString* environment_by_index(int32_t n);
void environment_add(const BasicString* text);

// Tests fix the calendar: while a source is set, it gives the seconds
// (-1: no clock) that DATE$ and TIME$ read.
using CalendarSource = int64_t (*)();
void set_calendar_source(CalendarSource source);
// The calendar seconds DATE$ and TIME$ read (-1: no clock).
int64_t calendar_seconds();
