#include "output_check.h"

#include <dirent.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <tuple>

#include "output_path.h"
#include "recorder.h"

namespace capture {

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
// would be written over; false with error when one cannot be written.
static bool AddStills(const Options &options, std::vector<Named> &outputs,
                      const std::string &realOut, std::string &error)
{
    DIR *dir = opendir(options.OutDir.c_str());
    if (dir == nullptr)
        return error = options.OutDir + ": " + std::strerror(errno), false;
    std::set<std::string> found;
    bool good = true;
    while (const dirent *entry = readdir(dir)) {
        if (good && IsListedStill(entry->d_name, options.Frames)) {
            found.insert(entry->d_name);
            outputs.push_back({"the still", {}});
            good = ResolveOutput(options.OutDir + "/" + entry->d_name, outputs.back().Path,
                                 error);
        }
    }
    closedir(dir);
    for (size_t i = 0, recordings = outputs.size() - found.size(); good && i < recordings; i++) {
        const OutputPath &recording = outputs[i].Path;
        if (recording.Folder == realOut && IsListedStill(recording.Name, options.Frames) &&
            !found.contains(recording.Name)) {
            OutputPath still = recording;
            still.Given = options.OutDir + "/" + recording.Name;
            outputs.push_back({"the still", still});
        }
    }
    return good;
}

// The first two outputs that are one file, in one line; empty if there are none.
static std::string SameFiles(const std::vector<Named> &outputs)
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
        if (outputs[a].Path.SameFile(outputs[b].Path))
            return outputs[a].Option + " " + outputs[a].Path.Given + " and " + outputs[b].Option +
                   " " + outputs[b].Path.Given + " are one file: it would be written twice";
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

std::string OutputsProblem(const Options &options, const RecordingFiles &files)
{
    std::vector<Named> outputs;
    std::string error, realOut;
    const std::pair<const char *, const std::string *> recordings[] = {
        {"--video", &files.Video}, {"--apng", &files.Apng}, {"--gif", &files.Gif}};
    for (const auto &[option, name] : recordings) {
        if (!name->empty()) {
            outputs.push_back({option, {}});
            if (!ResolveOutput(*name, outputs.back().Path, error))
                return error;
        }
    }
    if (!options.OutDir.empty()) {
        char *real = realpath(options.OutDir.c_str(), nullptr);
        if (real == nullptr)
            return options.OutDir + ": " + std::strerror(errno);
        realOut = real;
        free(real);
        if (!AddStills(options, outputs, realOut, error))
            return error;
    }
    if (std::string same = SameFiles(outputs); !same.empty())
        return same;
    RemoveStale(outputs, options, realOut);
    return {};
}

} // namespace capture
