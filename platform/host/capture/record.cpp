#include "record.h"

#include <algorithm>
#include <memory>

#include "headless.h"
#include "progress.h"
#include "recorder.h"
#include "still.h"
#include "stop_signals.h"

namespace capture {

namespace {

// Writes each listed frame as the run reaches it; stops the run at the first it cannot write.
class Stills final : public host::Front {
  public:
    explicit Stills(const Options &options) : Asked(options) {}

    bool Frame(uint32_t number, const uint8_t *picture) override
    {
        const std::vector<uint32_t> &frames = Asked.Frames;
        while (Next < frames.size() && frames[Next] < number)
            Next++;
        if (Next == frames.size() || frames[Next] != number)
            return true;
        std::string path = Asked.OutDir + "/" + FrameFileName(number);
        Failure = WriteStill(path, picture, Asked.StillSize);
        return !Failure;
    }

    Problem Failure; // why a frame could not be written; none while every one was

  private:
    const Options &Asked;
    size_t Next = 0; // the first listed frame not yet reached
};

} // namespace

using Recorders = std::vector<std::unique_ptr<Recorder>>;

// Each recording asked for, opened for a run that ends at frame earliest or later, likely at
// likely; the problem of the first that cannot be.
static Problem OpenRecordings(const RecordingFiles &files, uint32_t earliest, uint32_t likely,
                              Recorders &recordings)
{
    auto open = [&](std::unique_ptr<Recorder> recording, const std::string &path) {
        recordings.push_back(std::move(recording));
        return recordings.back()->Open(path);
    };
    Problem problem;
    if (!files.Video.empty())
        problem = open(NewMp4(files.VideoWidth, files.VideoHeight, earliest, likely), files.Video);
    if (!problem && !files.Apng.empty())
        problem = open(NewApng(files.ApngSize), files.Apng);
    if (!problem && !files.Gif.empty())
        problem = open(NewGif(files.GifSize), files.Gif);
    return problem;
}

// Where the run likely ends: at the last frame it names, or at its bound.
static uint32_t LikelyLast(const Options &options)
{
    uint32_t named = LargestNamedFrame(options);
    return named == 0 ? options.UntilFrame : std::min(named, options.UntilFrame);
}

// The first problem of the recordings, each finished at last, and then each committed, with
// the stopping signals held back until all are: a signal finds all or none in place.
static Problem FinishAll(const Recorders &recordings, uint32_t last)
{
    for (const std::unique_ptr<Recorder> &recording : recordings)
        if (Problem problem = recording->Finish(last))
            return problem;
    StopSignalsHeld held;
    for (const std::unique_ptr<Recorder> &recording : recordings)
        if (Problem problem = recording->Commit())
            return problem;
    return {};
}

Recording Record(const Options &options, const RecordingFiles &files)
{
    Recording result;
    Recorders recordings;
    result.OpenProblem =
        OpenRecordings(files, EarliestEnd(options), LikelyLast(options), recordings);
    if (result.OpenProblem)
        return result;
    host::Script script;
    script.KeyFrames = options.KeyFrames;
    script.BreakFrames = options.BreakFrames;
    script.UntilFrame = options.UntilFrame;
    Stills stills(options);
    Progress progress(EarliestEnd(options));
    std::vector<host::Front *> watchers{&stills};
    for (const std::unique_ptr<Recorder> &recording : recordings)
        watchers.push_back(recording.get());
    watchers.push_back(&progress);
    result.Outcome = host::RunHeadless(script, watchers);
    result.WriteProblem = stills.Failure;
    if (!result.WriteProblem)
        result.WriteProblem = FinishAll(recordings, result.Outcome.LastFrame);
    return result;
}

} // namespace capture
