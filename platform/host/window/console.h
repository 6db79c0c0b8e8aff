// The console's text, written to standard output when the run is over.
#ifndef PLATFORM_HOST_WINDOW_CONSOLE_H
#define PLATFORM_HOST_WINDOW_CONSOLE_H

#include <string>

// Standard output as the program found it at start. Made first thing, before any library
// opens a descriptor: a closed stdout is held on /dev/null, so that nothing else becomes fd 1.
class ConsoleOut {
  public:
    ConsoleOut();
    // Write text and flush; false, with one line on stderr naming what, when it cannot all be
    // written.
    bool Write(const std::string &text, const char *what = "the console text");

  private:
    bool WasOpen;
};

#endif
