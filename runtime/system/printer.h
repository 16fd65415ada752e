// The printer: LPRINT, LPRINT USING, LPOS, WIDTH LPRINT and the device
// names LPT1: to LPT3: and PRN.
//
// Output goes to the file FERIX_PRINTER names when it is set; else to the
// system printer when one is set up (through lp: what a program prints
// gathers in a spool file, sent as one job once nothing more has come for
// ten seconds, and at the end of the program); else to printer.txt in the
// folder current at the first output. Each statement's output reaches the
// file (or the spool) by the end of the statement. Lines end in CR LF, as a
// DOS printer wants them.
#pragma once
#include <cstdint>
#include <string>

struct BasicString;

// LPRINT pieces, as PRINT # has them: the text, then one blank (space),
// the next zone of 14 (zone) and the line end (line).
void printer_print(const BasicString* text, int32_t space, int32_t zone, int32_t line);
// TAB(n) and SPC(n) in an LPRINT list: to column n (on the next line if
// the head is past it), or n blanks.
void printer_tab(int32_t column);
void printer_spaces(int32_t count);
// LPOS (n): the column the next byte goes to, from 1. Lines break after
// the columns WIDTH LPRINT sets (80; 255 never).
int32_t printer_position(int32_t n);

// The file that OPEN "LPT1:" writes (appending), "" after an error.
std::string printer_file();

// The housekeeping pass's printer step: a spool that has had no output
// for ten seconds goes to the system printer.
void printer_housekeeping();
// At the end of the process: whatever the spool holds goes now.
void printer_send_pending();

// Forgets the printer chosen (tests).
void printer_reset();
