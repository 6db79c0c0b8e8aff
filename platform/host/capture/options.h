// The command line of intro-capture, turned into options without touching anything.
#ifndef TOOLS_CAPTURE_OPTIONS_H
#define TOOLS_CAPTURE_OPTIONS_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "picture_scale.h"

namespace capture {

struct Options {
    std::string OutDir;                // with Frames; empty when no stills are asked for
    std::vector<uint32_t> Frames;      // ascending, each once
    std::vector<uint32_t> KeyFrames;   // as given; a frame named twice types two keystrokes
    std::vector<uint32_t> BreakFrames; // as given
    uint32_t UntilFrame = 0;           // the last frame the run goes to
    PictureSize StillSize;             // the stills' picture, widened as the window widens it
};

// The recordings of the whole run asked for: each file name empty when not.
struct RecordingFiles {
    std::string Video; // H.264 in MP4
    std::string Apng;  // animated PNG
    std::string Gif;   // animated GIF
    uint32_t VideoWidth = 1600, VideoHeight = 1200; // whole multiples of 320 and 200
    PictureSize ApngSize, GifSize; // the picture widened as the window widens it
};

// Whether any recording is asked for.
bool WantsRecording(const RecordingFiles &files);

// The largest frame the options name as a still, a keystroke or a break; 0 when none.
uint32_t LargestNamedFrame(const Options &options);

// The earliest frame at which a run of the options can end: its bound, or the first keystroke
// or break, which ends the starfield at its next step (at that very frame once it runs, at its
// first step before). Without a keystroke or a break the show runs on to the bound.
uint32_t EarliestEnd(const Options &options);

// Without --until-frame the run goes this many frames past the largest frame named anywhere:
// the show always ends within a few hundred frames of its last keystroke.
constexpr uint32_t UntilMargin = 10000;
// A LIST naming more frames than this is refused (a million frames is four hours of show).
constexpr size_t MaxListedFrames = 1000000;

struct Parsed {
    enum Kind { Run, Help, Version, Error };
    Kind What = Error;
    Options Opts;        // when Run
    RecordingFiles Files; // when Run
    std::string Message; // when Error: one line of printable ASCII, without the program's name
};

// Parse the arguments that follow the program's name.
Parsed ParseArguments(const std::vector<std::string> &args);

// What --help prints.
extern const char Usage[];

} // namespace capture

#endif
