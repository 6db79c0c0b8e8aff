// A run of the show on the headless virtual PC, with its listed frames written as PNG files and
// the whole run recorded as it asks.
#ifndef PLATFORM_HOST_CAPTURE_RECORD_H
#define PLATFORM_HOST_CAPTURE_RECORD_H

#include "machine.h"
#include "options.h"
#include "problem.h"

namespace capture {

struct Recording {
    host::Outcome Outcome;
    Problem OpenProblem;  // a recording could not be made: nothing ran, nothing is left
    Problem WriteProblem; // a file could not be written: the run stopped there
};

// Run the show from program start under the options' keystrokes, breaks and bound, writing
// each listed frame that the show reaches into options.OutDir, and each recording of files.
// A recording appears under its name only when the whole run is in it. When a file cannot be
// made or written, the result's OpenProblem or WriteProblem says why.
Recording Record(const Options &options, const RecordingFiles &files = {});

} // namespace capture

#endif
