// Files that appear under their final name only when complete.
#ifndef PLATFORM_HOST_CAPTURE_ATOMIC_FILE_H
#define PLATFORM_HOST_CAPTURE_ATOMIC_FILE_H

#include <cstdio>
#include <string>

#include "output_path.h"
#include "problem.h"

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
    ~AtomicFile(); // closes the stream and removes the temporary file, unless committed
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Makes the temporary file for path, empty, and opens Stream on it. The problem, naming
    // path, when it cannot.
    Problem Create(const std::string &path);
    // The temporary file from Create until Close: to write, to seek and, through its
    // descriptor, to read and write in place.
    std::FILE *Stream() const { return Out; }
    // The path as given to Create, for messages.
    const std::string &Path() const { return Output.Spelling; }
    // Closes Stream, if open. The problem when a write to it or the closing failed.
    Problem Close();
    // After Close: gives the file its mode and renames it into place. The problem when that
    // fails, and then no temporary file is left.
    Problem Commit();
    // Removes the temporary file now (nothing if none or already committed).
    void Abandon();

  private:
    void Release();

    OutputPath Output;
    std::FILE *Out = nullptr;
    std::string Temp; // its name in Folder; empty when none is pending
    int Folder = -1;  // the output's folder (O_PATH) while a file is pending
    int Lock = -1;    // the temporary file, open and locked while it is pending
    int Slot = -1;    // where the signal handlers find Temp
};

} // namespace capture

#endif
