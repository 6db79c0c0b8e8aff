// One run of DOSBox under a private Xvfb display: a C: folder with the given programs, one
// command run from a batch file, optional screenshots and keystrokes, and a time-out. Each step
// waits for the program's own signal (STARTED.TXT written, DOSBox's window mapped, its video
// capture begun, DOSBox ended), never for a time: the time-out only ends a run that hangs.
#ifndef TESTS_DOS_DOSBOX_SESSION_H
#define TESTS_DOS_DOSBOX_SESSION_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct DosboxRun {
    std::vector<std::string> Files; // copied into the C: folder under their own names
    std::string Command;            // the batch file's command line, e.g. "PROBE.COM K 3920"
    std::string Cycles;             // a [cpu] cycles= value; empty keeps dosbox.conf's
    std::string Machine;            // a [dosbox] machine= value (hercules, cga, ega, vgaonly...);
                                    // empty keeps DOSBox's own, svga_s3
    double TimeoutSeconds = 40;     // then DOSBox is killed and the run counts as not ended
    // Once the command has written STARTED.TXT (PROBE.COM does, just before its program runs)
    // and DOSBox's window is mapped:
    std::vector<std::string> Keys;  // xdotool key names typed into the DOSBox window, in order
    std::vector<std::string> KeysOnceCapturing; // then these, once DOSBox's video capture
                                                // (Ctrl+Alt+F5 among Keys) has begun a file
    bool Screenshots = false;       // Ctrl+F5 again and again until DOSBox ends,
    double ScreenshotSeconds = 0.1; // this far apart
};

class Folder;

struct DosboxOutcome {
    std::string Failure;          // why DOSBox could not be run; empty when it ran
    bool Ended = false;           // DOSBox ended by itself within the time-out
    std::string TimedOut;         // when not: the time-out and what had not come by then
    std::optional<int> ExitCode;  // the command's exit code, from the batch file's CODE.TXT
    double Seconds = 0;           // wall time from DOSBox's start to its end
    std::vector<std::string> Screenshots; // DOSBox's PNG files, in the order taken
    std::vector<std::string> Videos;      // its AVI files (Ctrl+Alt+F5), in the order made
    std::shared_ptr<Folder> Drive;        // the C: folder, removed with the last copy

    // The contents of a file that the command wrote to C:, or nothing.
    std::optional<std::string> File(const std::string &name) const;
};

// Run DOSBox with platform/dos/dosbox.conf and the run's settings; kills what it started.
DosboxOutcome RunInDosbox(const DosboxRun &run);

#endif
