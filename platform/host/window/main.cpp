// intro: the show on the virtual VGA PC, in a window. It takes no arguments and reads none.
#include "console.h"
#include "machine.h"
#include "window.h"

// The run in its window: the show's outcome and, when the window ended it, why.
static host::Outcome RunInWindow(WindowEnd &ending)
{
    WindowFront front;
    host::Outcome outcome = host::RunShow(front);
    ending = front.Ending();
    return outcome;
}

int main()
{
    CatchTerminalInterrupt();
    ConsoleOut console;
    if (!StartVideo())
        return 1;
    host::Reset();
    WindowEnd ending = WindowEnd::None;
    host::Outcome outcome = RunInWindow(ending);
    StopVideo();
    if (!outcome.Ended)
        return ending == WindowEnd::Failed ? 1 : 0;
    console.Write(outcome.Console);
    return outcome.ExitCode;
}
