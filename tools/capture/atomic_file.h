// Files that appear under their final name only when complete.
#ifndef TOOLS_CAPTURE_ATOMIC_FILE_H
#define TOOLS_CAPTURE_ATOMIC_FILE_H

#include <string>

namespace capture {

// From now on SIGINT and SIGTERM remove every temporary file not yet committed and end the
// process at once with status 128 + the signal's number (130, 143).
void RemoveTempFilesOnSignal();

// A file written under a temporary name in the folder of its final path ("DIR/.NAME.XXXXXX"),
// renamed to the final path by Commit. Until then no file exists under the final name, and the
// temporary one is removed when this object goes, when the process ends by a signal armed with
// RemoveTempFilesOnSignal, or when Commit fails.
class AtomicFile {
  public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Create the temporary file, empty, for path; false with error naming path and why not.
    bool Create(const std::string &path, std::string &error);
    // The temporary file's name: open it by this name and close it again before Commit.
    const std::string &TempPath() const { return temp_; }
    const std::string &FinalPath() const { return final_; }
    // Give the file the permissions a new file gets (0666 less the umask) and rename it to its
    // final path; false with error, and no file left, if that fails.
    bool Commit(std::string &error);
    // Remove the temporary file now (nothing if none or already committed).
    void Abandon();

  private:
    std::string final_;
    std::string temp_; // empty when none is pending
    int slot_ = -1;    // where the signal handler finds temp_
};

} // namespace capture

#endif
