// intro-capture run as a child process, with the ways a run can end that the tests need.
#ifndef TESTS_RECORD_RUN_PROGRAM_H
#define TESTS_RECORD_RUN_PROGRAM_H

#include <signal.h>

#include <functional>
#include <string>
#include <vector>

using Args = std::vector<std::string>;

struct Ran {
    int Status = -1;  // the exit status, or -1 if it did not exit normally
    std::string Out;  // what it wrote on stdout (nothing when stdout was /dev/full)
    std::string Err;  // what it wrote on stderr
};

struct HowToRun {
    bool StdoutFull = false;     // stdout is /dev/full: every write fails with ENOSPC
    bool StderrTerminal = false; // stderr is a pseudo-terminal
    unsigned MaxFileBytes = 0;   // > 0: no file may grow beyond this (EFBIG)
    // With a signal: sent once ready() holds (asked every 10 ms, with what stderr held so far)
    // or after 20 s.
    int Signal = 0;
    std::function<bool(const std::string &err)> Ready;
};

// Run intro-capture with args, stdin empty, and wait for it.
Ran RunCapture(const Args &args, const HowToRun &how = {});

// A fresh empty folder, removed with all it holds.
class Folder {
  public:
    Folder();
    ~Folder();
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    const std::string &Path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }
    std::vector<std::string> Names() const; // its entries, sorted, hidden ones too

  private:
    std::string path_;
};

#endif
