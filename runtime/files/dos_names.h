// Names as DOS programs write them: backslashes, drive letters and names in
// capitals, turned into names of the host's folders.
//
// A drive letter stands for a folder: FERIX_DRIVE_C (and so on) when set,
// else the program's own folder, so that C:\SCORES.DAT is SCORES.DAT there.
// A name that starts with a backslash starts at the current drive's folder;
// one that starts with a slash is the host's own. Each part of a name that
// exists with other capitals is found as it is there (the host tells
// capitals apart, DOS does not); a part that does not exist stays as the
// program wrote it, so a new file is made as written.
#pragma once
#include <string>

// Start-up, once the program's folder is current: remembers it as the
// folder of every drive that has no FERIX_DRIVE_ variable.
void remember_program_folder();
const std::string& program_folder();

// The folder of a drive letter (A to Z, any case), without a trailing slash
// unless it is the root.
std::string drive_folder(char letter);

// The current drive, 'C' at start.
char current_drive();
void set_current_drive(char letter);

// The host's name for a DOS name. False for a name the host cannot take
// (it holds a zero byte).
bool dos_host_name(const std::string& name, std::string* host);

// The printer's device names: LPT1: to LPT3:, PRN and PRN: (any case).
bool is_printer_device(const std::string& name);
