// STICK, STRIG and ON STRIG over the system's joysticks: joystick A is the
// first one plugged in, B the second (or the third and fourth axes and
// buttons of the first, when it is alone and has them). Nothing is started
// before a program's first STICK or STRIG; without a joystick STICK gives
// 0, STRIG false, and the traps never fire.
#pragma once
#include <cstdint>

// STICK (n): n 0 and 1 the x and y of joystick A, 2 and 3 those of B, from
// 1 (left, up) to 200 (right, down), 100 in the middle. Error 5 for other n.
int32_t stick(int32_t n);
// STRIG (n): -1 or 0. Even n: the button was pressed since the last
// STRIG (n); odd n: it is down now. n 0 and 1 button 1 of A, 2 and 3
// button 1 of B, 4 and 5 button 2 of A, 6 and 7 button 2 of B. Error 5
// for other n.
int32_t strig(int32_t n);

// ON STRIG (n) GOSUB (handler 0: none) and STRIG (n) ON / OFF / STOP
// (state 1, 0, 2), for n 0, 2, 4 and 6. Error 5 for other n.
void set_strig_handler(int32_t n, int32_t handler);
void set_strig_state(int32_t n, int32_t state);
