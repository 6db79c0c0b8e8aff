// The console that started the program. A GUI program has none of its own: double-clicked it
// opens none; started from a console it prints there, and that console's Ctrl+C is a Ctrl-Break.
#ifndef PLATFORM_HOST_WIN32_CONSOLE_H
#define PLATFORM_HOST_WIN32_CONSOLE_H

#include <string>

// Standard output and error, where the program was not given them (started from a console,
// not redirected), go to the parent's console. First thing at program start.
void UseParentConsole();

// Write text to standard output and flush: lines, as Windows' text files end them (CR LF),
// or the bytes as they are. False, with one line on stderr naming what, when it cannot.
bool WriteOut(const std::string &text, bool lines, const char *what);

// From now on Ctrl+C and Ctrl+Break in the parent's console are noted for TakeConsoleBreak.
void CatchConsoleBreak();

// Whether the console has had a Ctrl+C or Ctrl+Break since the last call.
bool TakeConsoleBreak();

#endif
