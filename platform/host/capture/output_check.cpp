#include "output_check.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <tuple>

#include "output_path.h"
#include "still.h"

namespace capture {

// Whether a file can be created in the directory dir: 0, else errno's reason. The probe is a file
// without a name (O_TMPFILE), which a run killed at any moment cannot leave behind; only where
// the file system has no such files is it a named one, created and removed at once.
static int CreatesFiles(const std::string &dir)
{
    int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0)
        return close(fd), 0;
    if (errno != EOPNOTSUPP && errno != EISDIR)
        return errno;
    std::string probe = dir + "/.intro-capture-probe-" + std::to_string(getpid());
    std::FILE *file = std::fopen(probe.c_str(), "wx");
    if (file == nullptr)
        return errno;
    std::fclose(file);
    std::remove(probe.c_str());
    return 0;
}

// The real path of dir, the stills' folder, when it is a directory in which a file can be
// created (nothing when no stills are asked for); else the problem. It leaves the directory as
// it found it.
static Problem StillsFolder(const std::string &dir, std::string &real)
{
    if (dir.empty())
        return {};
    struct stat status;
    if (stat(dir.c_str(), &status) != 0)
        return dir + ": " + std::strerror(errno);
    if (!S_ISDIR(status.st_mode))
        return dir + ": not a directory";
    if (int error = CreatesFiles(dir))
        return dir + ": cannot write there: " + std::strerror(error);
    std::unique_ptr<char, decltype(&free)> resolved(realpath(dir.c_str(), nullptr), free);
    if (resolved == nullptr)
        return dir + ": " + std::strerror(errno);
    real = resolved.get();
    return {};
}

// An output and how the command line names it: "--gif a.gif", "the still DIR/frame-00035.png".
struct Named {
    std::string Option;
    OutputPath Path;
};

// Whether name is the still of a listed frame ("frame-00035.png").
static bool IsListedStill(const std::string &name, const std::vector<uint32_t> &frames)
{
    if (name.size() < 15 || name.size() > 20 || !name.starts_with("frame-") ||
        !name.ends_with(".png"))
        return false;
    uint64_t frame = 0;
    for (char digit : name.substr(6, name.size() - 10)) {
        if (digit < '0' || digit > '9')
            return false;
        frame = frame * 10 + uint64_t(digit - '0');
    }
    return frame <= UINT32_MAX && FrameFileName(uint32_t(frame)) == name &&
           std::binary_search(frames.begin(), frames.end(), uint32_t(frame));
}

// The listed stills that exist in the folder already, resolved, and those that recordings
// would be written over; the problem when one cannot be written.
static Problem AddStills(const Options &options, std::vector<Named> &outputs,
                         const std::string &realOut)
{
    if (realOut.empty())
        return {};
    DIR *dir = opendir(options.OutDir.c_str());
    if (dir == nullptr)
        return options.OutDir + ": " + std::strerror(errno);
    std::set<std::string> found;
    Problem problem;
    while (const dirent *entry = readdir(dir)) {
        if (!problem && IsListedStill(entry->d_name, options.Frames)) {
            found.insert(entry->d_name);
            outputs.push_back({"the still", {}});
            problem = ResolveOutput(options.OutDir + "/" + entry->d_name, outputs.back().Path);
        }
    }
    closedir(dir);
    for (size_t i = 0, recordings = outputs.size() - found.size(); !problem && i < recordings;
         i++) {
        const OutputPath &recording = outputs[i].Path;
        if (recording.Folder == realOut && IsListedStill(recording.Name, options.Frames) &&
            !found.contains(recording.Name)) {
            OutputPath still = recording;
            still.Spelling = options.OutDir + "/" + recording.Name;
            outputs.push_back({"the still", still});
        }
    }
    return problem;
}

// The first two outputs that are one file (one inode, or one path not yet made), in one line.
static Problem SameFiles(const std::vector<Named> &outputs)
{
    auto key = [&](size_t i) {
        const OutputPath &o = outputs[i].Path;
        return std::make_tuple(!o.Exists, o.Exists ? o.Device : 0, o.Exists ? o.Inode : 0,
                               o.Exists ? std::string() : o.Target());
    };
    std::vector<size_t> order(outputs.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
    for (size_t i = 1; i < order.size(); i++) {
        size_t a = std::min(order[i - 1], order[i]), b = std::max(order[i - 1], order[i]);
        if (key(a) == key(b))
            return outputs[a].Option + " " + outputs[a].Path.Spelling + " and " +
                   outputs[b].Option + " " + outputs[b].Path.Spelling +
                   " are one file: it would be written twice";
    }
    return {};
}

// The stale temporary files of these outputs, folder by folder.
static void RemoveStale(const std::vector<Named> &outputs, const Options &options,
                        const std::string &realOut)
{
    std::set<std::string> folders;
    for (const Named &o : outputs)
        folders.insert(o.Path.Folder);
    if (!realOut.empty())
        folders.insert(realOut);
    for (const std::string &folder : folders) {
        RemoveStaleTemps(folder, [&](const std::string &stem) {
            if (folder == realOut && IsListedStill(stem, options.Frames))
                return true;
            return std::any_of(outputs.begin(), outputs.end(), [&](const Named &o) {
                return o.Path.Folder == folder && TempStem(folder, o.Path.Name) == stem;
            });
        });
    }
}

Problem CheckOutputs(const Options &options, const RecordingFiles &files)
{
    std::string realOut;
    if (Problem problem = StillsFolder(options.OutDir, realOut))
        return problem;
    std::vector<Named> outputs;
    const std::pair<const char *, const std::string *> recordings[] = {
        {"--video", &files.Video}, {"--apng", &files.Apng}, {"--gif", &files.Gif}};
    for (const auto &[option, name] : recordings) {
        if (!name->empty()) {
            outputs.push_back({option, {}});
            if (Problem problem = ResolveOutput(*name, outputs.back().Path))
                return problem;
        }
    }
    if (Problem problem = AddStills(options, outputs, realOut))
        return problem;
    if (Problem problem = SameFiles(outputs))
        return problem;
    RemoveStale(outputs, options, realOut);
    return {};
}

} // namespace capture
