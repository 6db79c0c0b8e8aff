// The outputs of a run, looked at before it starts.
#ifndef PLATFORM_HOST_CAPTURE_OUTPUT_CHECK_H
#define PLATFORM_HOST_CAPTURE_OUTPUT_CHECK_H

#include "options.h"
#include "problem.h"

namespace capture {

// Whether every output of the run may be written: options.OutDir, when given, is a directory
// in which a file can be created (a probe file is made and removed), each recording and each
// listed still there resolves (ResolveOutput) to a regular file or to none, and no two of them
// to one file. The first problem found, and then nothing is changed; when there is none, the
// temporary files that killed runs of these same outputs left behind are removed.
Problem CheckOutputs(const Options &options, const RecordingFiles &files);

} // namespace capture

#endif
