// Where an output file really goes, and the temporary names it is written under.
#ifndef TOOLS_CAPTURE_OUTPUT_PATH_H
#define TOOLS_CAPTURE_OUTPUT_PATH_H

#include <sys/types.h>

#include <functional>
#include <string>

namespace capture {

struct OutputPath {
    std::string Given;  // as the command line names it, for messages
    std::string Folder; // the folder it goes in, absolute, without symbolic links
    std::string Name;   // its name there: the file written and renamed into place
    bool Exists = false; // then a regular file, of this identity, mode, owner and group
    dev_t Device = 0;
    ino_t Inode = 0;
    mode_t Mode = 0;
    uid_t Owner = 0;
    gid_t Group = 0;

    std::string Target() const { return Folder == "/" ? "/" + Name : Folder + "/" + Name; }
    // Whether writing both would write one file twice: one inode, or one path not yet made.
    bool SameFile(const OutputPath &other) const;
};

// Resolves given: a symbolic link is followed to the file it names (made if missing), and the
// folder to its real path. False with error (given, then why) when given is no file name, its
// folder cannot be found, its name is longer than the folder's file system takes, it names
// something other than a regular file (a directory, a device, a FIFO, a socket), or a file
// that no rename can replace (a mount point, an immutable file, another user's in a sticky
// folder).
bool ResolveOutput(const std::string &given, OutputPath &out, std::string &error);

// The temporary names of an output, in its folder: "." then a stem of the name, TempMarker and
// six random characters (".show.mp4.intro-capture-k3Xq9Z"). The stem is the name itself or,
// where that would make the temporary name longer than the file system takes, the name's
// start and a hash of the whole name.
constexpr const char TempMarker[] = ".intro-capture-";
constexpr size_t TempRandom = 6;
std::string TempPrefix(const OutputPath &output); // the name without its random end
std::string TempStem(const std::string &folder, const std::string &name);

// Removes the temporary files in folder whose stem ours() claims and that runs killed before
// their end left behind: no process holds their lock any more (see AtomicFile).
void RemoveStaleTemps(const std::string &folder,
                      const std::function<bool(const std::string &stem)> &ours);

} // namespace capture

#endif
