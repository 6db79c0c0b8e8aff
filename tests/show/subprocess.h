// Running a program as a child process, for the tests of whole programs.
#ifndef TESTS_SHOW_SUBPROCESS_H
#define TESTS_SHOW_SUBPROCESS_H

#include <string>
#include <vector>

struct Finished {
    int Status = -1; // the exit status, or -1 if it did not exit normally
    std::string Out; // all it wrote on stdout
    std::string Err; // all it wrote on stderr
};

// Run program with these arguments (no shell), stdin empty, and wait for it. With
// maxFileBytes > 0 no file it writes may grow beyond that: such a write fails with EFBIG.
Finished RunProgram(const std::string &program, const std::vector<std::string> &args,
                    unsigned maxFileBytes = 0);

// A fresh empty directory under the test's temporary directory, removed with all it holds.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &Path() const { return path_; }
    std::vector<std::string> Names() const; // the names of its entries, sorted

  private:
    std::string path_;
};

#endif
