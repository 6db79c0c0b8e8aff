// intro-capture run as a child process.
#ifndef TESTS_RECORD_RUN_PROGRAM_H
#define TESTS_RECORD_RUN_PROGRAM_H

#include "subprocess.h"

// Run intro-capture with args, stdin empty, and wait for it.
inline Finished RunCapture(const Args &args, const HowToRun &how = {})
{
    return RunProgram(INTRO_CAPTURE, args, how);
}

#endif
