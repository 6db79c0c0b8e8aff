// A program run as a child process, with the ways a run can end that the tests of whole
// programs need: a full stdout, stderr on a terminal, a file size limit, a signal.
#ifndef TESTS_SUPPORT_SUBPROCESS_H
#define TESTS_SUPPORT_SUBPROCESS_H

#include <functional>
#include <string>
#include <vector>

using Args = std::vector<std::string>;

struct Finished {
    int Status = -1; // the exit status, or -1 if it did not exit normally
    std::string Out; // all it wrote on stdout (nothing when stdout was /dev/full)
    std::string Err; // all it wrote on stderr
};

struct HowToRun {
    bool StdoutFull = false;     // stdout is /dev/full: every write fails with ENOSPC
    bool StderrTerminal = false; // stderr is a pseudo-terminal
    unsigned MaxFileBytes = 0;   // > 0: no file may grow beyond this, a write fails with EFBIG
    // With a signal: sent once Ready holds (asked every 10 ms, with what stderr held so far;
    // no Ready holds at once) or after 20 s.
    int Signal = 0;
    std::function<bool(const std::string &err)> Ready;
};

// Run program with these arguments (no shell), stdin empty, and wait for it.
Finished RunProgram(const std::string &program, const Args &args, const HowToRun &how = {});

// A fresh empty directory under $TMPDIR (else /tmp), removed with all it holds.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &Path() const { return Location; }
    std::string operator/(const std::string &name) const { return Location + "/" + name; }
    std::vector<std::string> Names() const; // its entries, sorted, hidden ones too

  private:
    std::string Location;
};

#endif
