// The system printer: whether one is set up, and handing it a file.
#pragma once
#include <string>

#include "platform/child_process.h"

// Whether the system has a printer to print on: the lp command exists and
// a default destination is set (PRINTER or LPDEST, or the print system's
// own default). Asks the print system each time.
bool platform_printer_configured();

// Starts printing the file on the default printer; the file may be
// deleted once the child has ended. 0 when it cannot start.
PlatformChild platform_printer_send(const char* file);
