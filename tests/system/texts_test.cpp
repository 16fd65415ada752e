// DATE$, TIME$, ENVIRON$ and ENVIRON.
#include <gtest/gtest.h>

#include <ctime>

#include "runtime/system/texts.h"
#include "tests/system/system_fixture.h"

// The process's own environment table, walked directly so the test can compare
// environment_by_index with it entry by entry.
extern char** environ;

namespace {

// Saves TZ at set-up and restores it at tear-down, together with the calendar source, so a test
// that calls use_zone or fixes the clock leaves neither behind for the next test.
class Texts : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        // The text behind getenv's pointer may change with a later setenv, so it is copied into
        // old_tz at once; had_tz keeps an unset TZ apart from one set to empty.
        const char* tz = getenv("TZ");
        old_tz = tz ? tz : "";
        had_tz = tz != nullptr;
    }
    void TearDown() override {
        // Undoes any fixed or failing source a test installed; TheRealClockGivesWellFormedTexts
        // sets none and reads whatever source is in place.
        set_calendar_source(nullptr);
        if (had_tz) setenv("TZ", old_tz.c_str(), 1);
        else unsetenv("TZ");
        // tzset makes the C library read TZ again; without it local time could keep the previous
        // zone.
        tzset();
        TempFolder::TearDown();
    }
    void use_zone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    std::string old_tz;
    bool had_tz = false;
};

// The clock handed to set_calendar_source: each test sets fixed_seconds before it reads DATE$ or
// TIME$.
int64_t fixed_seconds = 0;
int64_t fixed_clock() { return fixed_seconds; }

// Seconds of a UTC calendar time, by days from the civil date.
int64_t utc_seconds(int y, int m, int d, int hh, int mm, int ss) {
    // Counts years from March, so January and February belong to the year before and a leap day
    // falls at the end of the counted year: 2024-02-29 is handled as year 2023.
    y -= m <= 2;
    // Floor division also for negative years; an era is 400 years of 146097 days.
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    // Day of the March-based year: for February, m = 2 gives (153 * 11 + 2) / 5 = 337, so the 29th
    // is day 365.
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Worked example: 1970-01-01 gives y 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097
    // + 135080 = 719468, so days is 0.
    int64_t days = era * 146097 + doe - 719468;
    return days * 86400 + hh * 3600 + mm * 60 + ss;
}

TEST_F(Texts, DateAndTimeOnAFixedClock) {
    use_zone("UTC0");
    set_calendar_source(fixed_clock);
    struct Case {
        int y, m, d, hh, mm, ss;
        const char *date, *time;
    };
    for (const Case& c : std::initializer_list<Case>{
             {2026, 3, 5, 9, 7, 0, "03-05-2026", "09:07:00"},
             {1999, 12, 31, 23, 59, 59, "12-31-1999", "23:59:59"},
             {2000, 1, 1, 0, 0, 0, "01-01-2000", "00:00:00"},
             {2024, 2, 29, 12, 30, 5, "02-29-2024", "12:30:05"},
         }) {
        fixed_seconds = utc_seconds(c.y, c.m, c.d, c.hh, c.mm, c.ss);
        EXPECT_EQ(text_of(date_text()), c.date);
        EXPECT_EQ(text_of(time_text()), c.time);
    }
    // Local time, not UTC: the same instant three hours west.
    use_zone("XYZ3");
    // XYZ3 is a zone three hours behind UTC, so 01:07 UTC on the 5th reads as 22:07 on the 4th:
    // date and time both cross midnight.
    fixed_seconds = utc_seconds(2026, 3, 5, 1, 7, 0);
    EXPECT_EQ(text_of(date_text()), "03-04-2026");
    EXPECT_EQ(text_of(time_text()), "22:07:00");
    EXPECT_EQ(pending_error.load(), 0);
}

TEST_F(Texts, WithoutAClockBothAreEmptyWithError5) {
    // A source answering -1 leaves both texts empty with error 5 pending; exchange(0) takes each
    // error so the next check starts clear.
    set_calendar_source([]() -> int64_t { return -1; });
    EXPECT_EQ(date_text()->length, 0);
    EXPECT_EQ(pending_error.exchange(0), 5);
    EXPECT_EQ(time_text()->length, 0);
    EXPECT_EQ(pending_error.exchange(0), 5);
}

TEST_F(Texts, TheRealClockGivesWellFormedTexts) {
    // Only the shape is checked against the real clock: MM-DD-YYYY and HH:MM:SS.
    std::string date = text_of(date_text()), time = text_of(time_text());
    ASSERT_EQ(date.size(), 10u);
    ASSERT_EQ(time.size(), 8u);
    EXPECT_EQ(date[2], '-');
    EXPECT_EQ(date[5], '-');
    EXPECT_EQ(time[2], ':');
    EXPECT_EQ(time[5], ':');
    int month = std::stoi(date.substr(0, 2)), day = std::stoi(date.substr(3, 2));
    EXPECT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31) << date;
    EXPECT_LT(std::stoi(time.substr(0, 2)), 24);
}

TEST_F(Texts, DateAndTimeStatementsChangeNothing) {
    use_zone("UTC0");
    set_calendar_source(fixed_clock);
    fixed_seconds = utc_seconds(2026, 3, 5, 9, 7, 0);
    // Valid or not, each text is taken without an error and without moving the clock: the reads
    // afterwards still give the fixed instant.
    for (const char* text : {"01-01-1980", "", "garbage", "25:99:99"}) {
        set_date_text(temporary(text));
        set_time_text(temporary(text));
    }
    set_date_text(nullptr);
    EXPECT_EQ(pending_error.load(), 0);
    EXPECT_EQ(text_of(date_text()), "03-05-2026");
    EXPECT_EQ(text_of(time_text()), "09:07:00");
}

TEST_F(Texts, EnvironmentByIndexFollowsTheTableAndTheCount) {
    environment_startup();
    int32_t entries = 0;
    while (environ[entries]) ++entries;
    // The count is one past the number of entries: numbers 1 to entries map onto environ[n - 1]; 0
    // and below give empty text with error 5, and past the end gives empty text without one.
    EXPECT_EQ(environment_count, entries + 1);
    EXPECT_EQ(environment_by_index(0)->length, 0);
    EXPECT_EQ(pending_error.exchange(0), 5);
    EXPECT_EQ(environment_by_index(-3)->length, 0);
    EXPECT_EQ(pending_error.exchange(0), 5);
    for (int32_t n = 1; n <= entries; ++n) EXPECT_EQ(text_of(environment_by_index(n)), environ[n - 1]);
    EXPECT_EQ(environment_by_index(entries + 1)->length, 0);
    EXPECT_EQ(environment_by_index(1 << 30)->length, 0);
    EXPECT_EQ(pending_error.load(), 0);
}

TEST_F(Texts, EnvironAddsAndReplaces) {
    // Removed first so the name starts absent whatever the surrounding environment holds.
    unsetenv("FERIX_ABC");
    environment_startup();
    int32_t count = environment_count;
    EXPECT_EQ(environment_by_name("FERIX_ABC")->length, 0);
    environment_add(temporary("FERIX_ABC=1"));
    EXPECT_EQ(text_of(environment_by_name("FERIX_ABC")), "1");
    EXPECT_EQ(environment_count, count + 1);
    // The new entry is reachable by its number.
    bool found = false;
    for (int32_t n = 1; n < environment_count; ++n) found |= text_of(environment_by_index(n)) == "FERIX_ABC=1";
    EXPECT_TRUE(found);
    // Replacing keeps one entry but the count still grows: the number past
    // the last entry answers empty.
    environment_add(temporary("FERIX_ABC=two words = more"));
    // Only the first '=' splits name from value: the rest, spaces and '=' included, is the value.
    EXPECT_EQ(text_of(environment_by_name("FERIX_ABC")), "two words = more");
    EXPECT_EQ(environment_count, count + 2);
    EXPECT_EQ(environment_by_index(environment_count - 1)->length, 0);
    // An empty value is accepted; the name then reads as empty text without an error.
    environment_add(temporary("FERIX_ABC="));
    EXPECT_EQ(environment_by_name("FERIX_ABC")->length, 0);
    EXPECT_EQ(pending_error.load(), 0);
    unsetenv("FERIX_ABC");
}

TEST_F(Texts, EnvironWithoutANameIsError5) {
    environment_startup();
    int32_t count = environment_count;
    // Missing '=' or an empty name before it gives error 5 and leaves the count unchanged; a null
    // name reads as empty text.
    for (const char* bad : {"NOEQUALS", "", "=value"}) {
        environment_add(temporary(bad));
        EXPECT_EQ(pending_error.exchange(0), 5) << bad;
    }
    EXPECT_EQ(environment_count, count);
    EXPECT_EQ(environment_by_name(nullptr)->length, 0);
}

}  // namespace
