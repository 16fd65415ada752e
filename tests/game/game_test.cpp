// The real translated game, played in-process. Each scenario runs in a
// process of its own (the game's program thread never returns) and exits
// 0 when its checks hold; the endings exit 0 through END's own exit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game_driver.h"
#include "runtime/core/clock.h"

#include <unistd.h>

namespace {

using namespace game_driver;
using ::testing::ExitedWithCode;

// First description line of each room.
const char* const ROOM_FIRST_LINES[13] = {
    "",
    "You stand in the entranceway of your parents' house.",
    "The smell of roasting turkey fills the whole house.",
    "The aroma of the holiday meal hangs over the dining room.",
    "The kitchen is in total chaos.",
    "You are in a short hallway.",
    "You are in the bathroom.",
    "This hallway almost seems alive.",
    "Your footsteps echo down the length of the hallway.",
    "The hallway makes a sharp right turn towards your room.",
    "A cool breeze drifts through the hallway,",
    "You stand before the door of your bedroom.",
    "Grubov stands in front of your bed, grinning.",
};

// Compares the start of row 20 (index 19) with rooms 1 to 12 in turn and returns the first that
// matches, or 0. Entry 0 is the empty string, which would match any row, so the loop starts at 1.
int current_room() {
    std::string line = rows()[19];
    for (int room = 1; room <= 12; ++room)
        if (line.compare(0, std::string(ROOM_FIRST_LINES[room]).size(), ROOM_FIRST_LINES[room]) == 0) return room;
    return 0;
}

// Waits up to the default 5 seconds for the room's first line at row 20, column 1, then checks
// that no earlier room's line also matches. Either failure ends the process with exit code 1 and a
// dump of the screen.
void expect_room(int room) {
    GAME_CHECK(wait_for(20, 1, ROOM_FIRST_LINES[room]));
    GAME_CHECK(current_room() == room);
}

// command returns only once the room screen has been printed again and the reader is idle, so
// expect_room reads a finished screen.
void go(const std::string& text, int room) {
    command(text);
    expect_room(room);
}

// Only trailing spaces are removed, so leading spaces still count in the compass and layout
// comparisons.
std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}


SCENARIO(ShortestRouteOfEightMovesReachesTheBedroom) {
    skip_introduction();
    expect_room(1);
    // Eight moves: 1, 2, 5, 7, 8, 9, 10, 11, 12, with a single EAST from room 9.
    const std::pair<const char*, int> route[] = {{"NORTH", 2}, {"NORTH", 5}, {"NORTH", 7}, {"NORTH", 8},
                                                 {"NORTH", 9}, {"EAST", 10}, {"NORTH", 11}, {"NORTH", 12}};
    for (const auto& [word, room] : route) go(word, room);
}

SCENARIO(SouthFromTheKitchenLeadsToTheHallway) {
    skip_introduction();
    go("N", 2);
    go("E", 3);
    go("N", 4);
    // South from the kitchen (room 4) leads to room 5, not back to room 3, the way it was entered.
    go("S", 5);
}

SCENARIO(ADirectionTheRoomLacksChangesNothing) {
    skip_introduction();
    // Room 1 has only a north exit here, so each of these commands leaves the player in room 1.
    for (const char* word : {"SOUTH", "EAST", "WEST", "GO WEST"}) go(word, 1);
    go("GO NORTH", 2);
    go("W", 2);
}

SCENARIO(CompassShowsTheExitsOfRooms2_6And9) {
    skip_introduction();
    const std::string left = "*---------------------------------* ";
    const std::string right = " *------------------------------------*";
    // An empty argument means the row must be blank past column 38. The middle row's left border
    // is 36 characters, so the '+' falls at index 38 and the row is 80 characters wide.
    auto compass = [&](const char* n, const char* w, const char* e, const char* s) {
        auto lines = rows();
        GAME_CHECK(trimmed(lines[13]) == trimmed(std::string(38, ' ') + n));
        GAME_CHECK(lines[14] == left + w + " + " + e + right);
        GAME_CHECK(trimmed(lines[15]) == trimmed(std::string(38, ' ') + s));
        GAME_CHECK(lines[14].size() == 80 && lines[14][38] == '+');
    };
    compass("N", " ", " ", "");
    go("N", 2);
    compass("N", " ", "E", "S");
    go("N", 5);
    go("W", 6);
    compass("", " ", "E", "");
    go("E", 5);
    for (int room : {7, 8, 9}) go("N", room);
    compass("", " ", "E", "S");
}

// Rows 1 and 3 are blank, and the help line fills row 18, padded to 80 characters. The prompt row
// follows the room's description, which starts on row 20.
SCENARIO(TheRoomScreenLayout) {
    skip_introduction();
    auto lines = rows();
    GAME_CHECK(trimmed(lines[0]).empty() && trimmed(lines[2]).empty());
    GAME_CHECK(lines[5].find("Feastmoor") == 33);
    GAME_CHECK(lines[17] == "If you are stuck just type HELP." + std::string(48, ' '));
    GAME_CHECK(trimmed(lines[18]).empty());
    GAME_CHECK(prompt_row() == 22);  // two description lines in room 1
}

SCENARIO(SmallLettersShowInCapitalsAndMove) {
    skip_introduction();
    int row = prompt_row();
    // Typed in lower case; the prompt must echo it in capitals before Enter moves the player
    // north.
    type("north");
    settle();
    GAME_CHECK(wait_for(row, 1, "> NORTH"));
    enter();
    expect_room(2);
}

SCENARIO(SpacesAroundACommandAreTrimmed) {
    skip_introduction();
    go(" n ", 2);
}

SCENARIO(TwoSpacesInsideACommandMatchNothing) {
    skip_introduction();
    // With two spaces the command matches nothing, so the player stays in room 1.
    go("GO  NORTH", 1);
}

SCENARIO(BackspaceOnAnEmptyTextKeepsItEmpty) {
    skip_introduction();
    int row = prompt_row();
    // Two backspaces on an empty prompt, then "nx" with one backspace, must leave exactly "N"
    // followed by a blank cell.
    backspace();
    backspace();
    type("nx");
    backspace();
    settle();
    GAME_CHECK(wait_for(row, 1, "> N "));
    enter();
    expect_room(2);
}

SCENARIO(DigitsAndPunctuationCannotBeTyped) {
    skip_introduction();
    int row = prompt_row();
    // Only the letter is kept; the digit and the punctuation leave no mark after "N".
    type("n1?.");
    settle();
    GAME_CHECK(wait_for(row, 1, "> N "));
    enter();
    expect_room(2);
}

SCENARIO(EnterAloneRedrawsTheSameRoom) {
    skip_introduction();
    // The log is cleared first, so finding the help line afterwards shows the screen was printed
    // again and not merely left as it was.
    clear_printed();
    enter();
    settle(6);
    GAME_CHECK(wait_for_line("> "));
    expect_room(1);
    bool redrawn = false;
    for (const auto& p : printed()) redrawn |= p.text == "If you are stuck just type HELP.";
    GAME_CHECK(redrawn);
}

SCENARIO(TakingTheKnifeTwicePrintsOnceOnRow3) {
    skip_introduction();
    go("N", 2);
    go("E", 3);
    go("N", 4);
    GAME_CHECK(wait_for_line("A large kitchen knife rests on the counter."));
    command("TAKE KNIFE");
    // The log is copied here because the next command clears it, which would lose the first reply.
    auto log = printed();
    GAME_CHECK(wait_for_line("You grip the handle of the knife like a madman."));
    command("take knife");
    for (const auto& p : printed()) log.push_back(p);
    int replies = 0;
    for (const auto& p : log)
        if (p.text == "You have taken the Knife.") {
            ++replies;
            GAME_CHECK(p.row == 3);
            GAME_CHECK(p.newline);
        }
    // The second "take knife" must not repeat the reply, and the single reply is printed on row 3
    // with a line end.
    GAME_CHECK(replies == 1);
}

SCENARIO(InventoryListsTheKnifeFirstWhateverTheOrder) {
    skip_introduction();
    go("N", 2);
    go("E", 3);
    command("TAKE TURKEY LEG");
    GAME_CHECK(wait_for_line("The turkey looks good enough to eat... or to club someone with."));
    go("N", 4);
    command("TAKE KNIFE");
    // Typed with type and enter rather than command, because command waits for a room prompt that
    // the inventory screen never shows.
    type("I");
    enter();
    GAME_CHECK(wait_for(1, 1, "INVENTORY..."));
    auto lines = rows();
    GAME_CHECK(trimmed(lines[1]).empty());
    GAME_CHECK(trimmed(lines[2]) == "Knife");
    GAME_CHECK(trimmed(lines[3]) == "Turkey Leg");
    GAME_CHECK(trimmed(lines[4]).empty());
    GAME_CHECK(trimmed(lines[5]) == "PRESS ANY KEY...");
    // The knife is listed on row 3 before the turkey leg on row 4, although the turkey leg was
    // taken first.
    press('x');  // one key leaves the inventory
    expect_room(4);
}

SCENARIO(InventoryWithNothingTaken) {
    skip_introduction();
    type("inventory");
    enter();
    GAME_CHECK(wait_for(1, 1, "INVENTORY..."));
    auto lines = rows();
    // With nothing carried, "PRESS ANY KEY..." moves up to row 4.
    GAME_CHECK(trimmed(lines[1]).empty() && trimmed(lines[2]).empty());
    GAME_CHECK(trimmed(lines[3]) == "PRESS ANY KEY...");
    press('x');
    expect_room(1);
}

SCENARIO(LeavingHelpTakesTwoKeys) {
    skip_introduction();
    type("HELP");
    enter();
    GAME_CHECK(wait_for(1, 1, "HERE ARE SOME BASIC COMMANDS THAT CAN BE USED IN THE GAME..."));
    GAME_CHECK(trimmed(rows()[2]) == "NORTH, EAST ,SOUTH, AND WEST - MOVE TO AN AVAILABLE LOCATION");
    GAME_CHECK(trimmed(rows()[10]) == "END                          - END GAME");
    GAME_CHECK(trimmed(rows()[12]) == "PRESS ANY KEY...");
    // After the first key and six passes, help is still shown; only the second key returns to room
    // 1.
    press('x');
    settle(6);
    GAME_CHECK(wait_for(1, 1, "HERE ARE SOME BASIC COMMANDS"));  // still there
    press('x');
    expect_room(1);
}

SCENARIO(ADialogueTakesOneKey) {
    skip_introduction();
    go("N", 2);
    go("E", 3);
    go("N", 4);
    type("TALK TO MOM");
    enter();
    GAME_CHECK(wait_for(1, 1, "Mom waves you off"));
    press('x');
    expect_room(4);
}

// The endings: green text with the ending's lines, then END's prompt on the
// last row; a key then ends the process with exit code 0 (checked by the
// scenario's expected exit).
void expect_ending(const char* first_line, int lines, int colour) {
    // Waits up to 10 seconds for END's prompt on row 30.
    GAME_CHECK(wait_for(30, 1, "Press any key to continue", 10));
    auto screen = rows();
    GAME_CHECK(screen[0].compare(0, std::string(first_line).size(), first_line) == 0);
    // The first `lines` rows hold text and rows up to 29 are blank; row 30 holds the prompt.
    for (int r = 0; r < lines; ++r) GAME_CHECK(!trimmed(screen[r]).empty());
    for (int r = lines; r < 29; ++r) GAME_CHECK(trimmed(screen[r]).empty());
    GAME_CHECK(row_colour(1) == colour);
    GAME_CHECK(row_colour(30) == colour);
    // END drains the keyboard buffer after showing its prompt: a key
    // pressed during the drain would be taken by it.
    settle(6);
    press('x');
    // If the key ends the process, this point is never reached. Otherwise exit code 3 fails the
    // scenario, which expects 0.
    sleep(10);
    std::fprintf(stderr, "the process did not end after the key\n");
    _exit(3);
}

SCENARIO(TurkeyLegEnding) {
    skip_introduction();
    go("N", 2);
    go("E", 3);
    command("TAKE TURKEY LEG");
    // The turkey leg is taken in room 3, so the route goes west back to room 2 before the usual
    // walk north.
    for (auto [w, r] : std::initializer_list<std::pair<const char*, int>>{
             {"W", 2}, {"N", 5}, {"N", 7}, {"N", 8}, {"N", 9}, {"E", 10}, {"N", 11}, {"N", 12}})
        go(w, r);
    type("USE TURKEY LEG");
    enter();
    expect_ending("It is over, once again.", 7, 2);
}

SCENARIO(KnifeEnding) {
    skip_introduction();
    // The knife comes from the kitchen, room 4, and the walk on starts south to room 5.
    for (auto [w, r] : std::initializer_list<std::pair<const char*, int>>{{"N", 2}, {"E", 3}, {"N", 4}}) go(w, r);
    command("TAKE KNIFE");
    for (auto [w, r] : std::initializer_list<std::pair<const char*, int>>{
             {"S", 5}, {"N", 7}, {"N", 8}, {"N", 9}, {"E", 10}, {"N", 11}, {"N", 12}})
        go(w, r);
    type("use knife");
    enter();
    expect_ending("You charge at Grubov with the knife held high.", 8, 2);
}

SCENARIO(CarveEndingInAnyRoom) {
    skip_introduction();
    for (auto [w, r] : std::initializer_list<std::pair<const char*, int>>{{"N", 2}, {"E", 3}, {"N", 4}}) go(w, r);
    command("TAKE KNIFE");
    go("S", 5);
    // From room 5 the player walks back to room 1 by way of rooms 2 and 1, then carves there.
    go("S", 2);
    go("S", 1);
    type("CARVE TURKEY");
    enter();
    expect_ending("Before anyone could sit down, you carved the turkey and filled your plate.", 5, 2);
}

SCENARIO(QuitEndsWithEndsPrompt) {
    skip_introduction();
    type("q");
    enter();
    GAME_CHECK(wait_for(30, 1, "Press any key to continue", 10));
    settle(6);
    press('x');
    sleep(10);
    _exit(3);
}

// The countdown: " ###:##.###" at row 2, columns 32 to 42.
std::string countdown() { return rows()[1].substr(31, 11); }

// Presses the key itself rather than calling skip_introduction, so the first countdown shown can
// be read.
SCENARIO(CountdownAtTheFirstFrame) {
    wait_for_introduction();
    press('x');
    GAME_CHECK(wait_for_line("> "));
    // The room is drawn before the reader's first pass draws the countdown.
    GAME_CHECK(wait_for(2, 36, ":"));
    std::string shown = countdown();
    // Only waits move the game's clock, so just under a tenth of a second has gone. The countdown
    // reads 9 minutes and between 59.9 and 60 seconds.
    GAME_CHECK(shown.substr(0, 5) == "   9:");
    double seconds = std::atof(shown.substr(5).c_str());
    GAME_CHECK(seconds >= 59.9 && seconds < 60.0);
}

// Moves the clock so that exactly `left` milliseconds remain.
void leave_ms(int64_t left_ms) {
    std::string shown = countdown();
    int minutes = std::atoi(shown.substr(0, 4).c_str());
    double seconds = std::atof(shown.substr(5).c_str());
    // For example, "   9:59.967" gives 9 × 60000 + 59967 = 599967 ms. The 0.5 rounds the parsed
    // seconds to whole milliseconds.
    int64_t now_left = int64_t(minutes) * 60000 + int64_t(seconds * 1000 + 0.5);
    advance_clock(now_left - left_ms);
}

SCENARIO(CountdownAroundTheLastMinute) {
    skip_introduction();
    leave_ms(60200);
    // 60200 ms left shows as one minute and " 0." seconds, the seconds padded with a space.
    GAME_CHECK(wait_for(2, 32, "   1: 0.", 5));
    leave_ms(59800);
    GAME_CHECK(wait_for(2, 32, "   0:59.", 5));
    double seconds = std::atof(countdown().substr(5).c_str());
    // The clock has gone on since leave_ms, so the seconds can only be at or below 59.8.
    GAME_CHECK(seconds > 59.0 && seconds <= 59.8);
}

SCENARIO(TimeRunsOutOnTheHelpScreen) {
    skip_introduction();
    type("help");
    enter();
    GAME_CHECK(wait_for(1, 1, "HERE ARE SOME BASIC COMMANDS"));
    // 601000 ms is just past the ten minutes (600000 ms). Help still needs its two keys before the
    // ending shows.
    advance_clock(601000);
    press('x');
    press('x');
    GAME_CHECK(wait_for(30, 1, "Press any key to continue", 10));
    auto screen = rows();
    // The time-out ending is drawn in colour 7, not the green (2) of the other endings.
    GAME_CHECK(screen[0].compare(0, 9, "Too late!") == 0);
    for (int r = 3; r < 29; ++r) GAME_CHECK(trimmed(screen[r]).empty());
    GAME_CHECK(row_colour(1) == 7);
    settle(6);
    press('x');
    sleep(10);
    _exit(3);
}

SCENARIO(StartingJustBeforeMidnightOverflowsTheMinutes) {
    wait_for_introduction();
    // Five seconds before midnight by the game's TIMER.
    advance_clock(int64_t(86395000) - int64_t(ms_since_midnight()));
    // The room screen's timer now starts five seconds before midnight.
    press('x');
    GAME_CHECK(wait_for_line("> "));
    advance_clock(10000);
    settle(6);
    // 86,990 seconds left: 1,449 minutes do not fit "###".
    GAME_CHECK(rows()[1].find("%1449:") == 32);
}

SCENARIO(KeyFloodsAndLongTextsKeepAValidScreen) {
    skip_introduction();
    // No letter of the quit words' first letters, so the game goes on.
    const std::string letters = "abcfghijklmnoprstuvwyz";
    // A fixed seed gives the same 400 keys on every run.
    std::srand(7);
    for (int i = 0; i < 400; ++i) {
        // Picks 0 to 25 are letters (taken modulo 22, so some letters come up twice), 26 to 29
        // spaces, 30 to 33 backspaces, 34 to 36 Up, and 37 to 39 Enter.
        int pick = std::rand() % 40;
        if (pick < 26)
            press(letters[size_t(pick) % letters.size()]);
        else if (pick < 30)
            press(' ');
        else if (pick < 34)
            backspace();
        else if (pick < 37)
            press(0x4800);  // Up: no effect on the text
        else
            enter();
    }
    // An empty command sends Enter for whatever text is left, then waits for a fresh room screen.
    command("");
    int room = current_room();
    GAME_CHECK(room >= 1 && room <= 12);
    GAME_CHECK(rows()[17].compare(0, 32, "If you are stuck just type HELP.") == 0);
}

// The command reader idling at the prompt: at most 30 passes a second,
// counted by the countdown it prints on row 2 on every pass.
SCENARIO(IdleCommandReaderMakesThirtyPassesASecond) {
    skip_introduction();
    // settle lets the reader reach its idle loop before the log is cleared.
    settle();
    clear_printed();
    // This is real time, not the game's clock, so the count measures passes per real second.
    usleep(3000000);
    int passes = 0;
    for (const Printed& p : printed()) passes += p.row == 2 && p.text.find(':') != std::string::npos;
    std::fprintf(stderr, "command reader: %d passes in 3 s\n", passes);
    // 3 × 30 + 1 allows one extra pass caught at the edge of the three seconds.
    GAME_CHECK(passes <= 3 * 30 + 1);
    GAME_CHECK(passes >= 3 * 15);  // the reader runs on, even on a loaded machine
}

}  // namespace
