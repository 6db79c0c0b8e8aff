// Files that appear under their final name only when complete.
#ifndef TOOLS_CAPTURE_ATOMIC_FILE_H
#define TOOLS_CAPTURE_ATOMIC_FILE_H

#include <cstdio>
#include <string>

#include "output_path.h"

namespace capture {

// A file written under a temporary name (TempPrefix) in the folder of the file its path
// resolves to (ResolveOutput: a symbolic link's target), renamed over that file by Commit.
// Until then nothing changes under the final name. The folder is held open from Create on,
// and the file is made, renamed and removed in it, wherever it is moved meanwhile. The
// temporary file is removed when this object goes, when Commit fails, and when the process
// ends early (RemoveUnfinishedOnStop). Where nothing can run (SIGKILL, a power cut) it stays,
// locked (flock) while its process lives, and the next run of the same output removes it
// (RemoveStaleTemps).
// The committed file has the mode of the file it replaces, and its owner and group where the
// process may give them (both as root, else the group if the process is in it), or for a new
// one 0666 less the umask and the process's own; the rename makes it a new inode, so a hard
// link to the old file keeps the old one.
class AtomicFile {
  public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Create the temporary file, empty, for path; false with error naming path and why not.
    bool Create(const std::string &path, std::string &error);
    // A new descriptor of the temporary file, to read and write from its start, for the
    // writer to own and close before Commit; -1 with errno if there is none.
    int Descriptor() const;
    // The same as a stream of fdopen's mode ("wb", "w+b"); nullptr with errno if none.
    std::FILE *Stream(const char *mode) const;
    // The path as given to Create, for messages.
    const std::string &FinalPath() const { return Output.Given; }
    // Give the file its mode and rename it into place; false with error, and no temporary
    // file left, if that fails.
    bool Commit(std::string &error);
    // Remove the temporary file now (nothing if none or already committed).
    void Abandon();

  private:
    void Release();

    OutputPath Output;
    std::string Temp; // its name in Folder; empty when none is pending
    int Folder = -1;  // the output's folder (O_PATH) while a file is pending
    int Lock = -1;    // the temporary file, open and locked while it is pending
    int Slot = -1;    // where the signal handlers find Temp
};

} // namespace capture

#endif
