// intro: the show on the virtual VGA PC, in a window. It takes no arguments and reads none.
#include <cstdio>

#include "machine.h"
#include "window.h"

int main()
{
    if (!StartVideo())
        return 1;
    CatchTerminalInterrupt();
    host::Reset();
    WindowFront front;
    host::Outcome outcome = host::RunShow(front);
    StopVideo();
    if (WindowEnding() == WindowEnd::Closed)
        return 0;
    if (WindowEnding() == WindowEnd::Failed)
        return 1;
    std::fwrite(outcome.Console.data(), 1, outcome.Console.size(), stdout);
    std::fflush(stdout);
    return outcome.ExitCode;
}
