/*
 * Resets the machine, then runs the show with a front that turns the script into key presses
 * before passing each frame on.
 */
#include "headless.h"

namespace host {

namespace {

// The script's keyboard, then every watcher.
class ScriptedFront final : public Front {
  public:
    ScriptedFront(const Script &script, const std::vector<Front *> &watchers)
        : Plan(script), Watchers(watchers)
    {
    }

    bool Frame(uint32_t number, const uint8_t *picture) override
    {
        // Breaks go first because CtrlBreak empties the key buffer and would drop a space typed
        // for the same frame.
        for (uint32_t frame : Plan.BreakFrames)
            if (frame == number)
                PressCtrlBreak();
        for (uint32_t frame : Plan.KeyFrames)
            if (frame == number)
                PressKey(SpaceKeystroke);
        bool goOn = true;
        // The watcher is called left of &&, so the later ones still get this frame after one says
        // stop.
        for (Front *watcher : Watchers)
            goOn = watcher->Frame(number, picture) && goOn;
        // With UntilFrame 35, frame 34 goes on and frame 35 stops, already handed over; the
        // default 0 stops at the first frame.
        return goOn && number < Plan.UntilFrame;
    }

    bool VideoMode(uint8_t mode) override
    {
        bool goOn = true;
        for (Front *watcher : Watchers)
            goOn = watcher->VideoMode(mode) && goOn;
        return goOn;
    }

  private:
    const Script &Plan; // the keystrokes, breaks and last frame of this run
    const std::vector<Front *> &Watchers;
};

} // namespace

Outcome RunHeadless(const Script &script, const std::vector<Front *> &watchers, const Costs &costs)
{
    // RunShow keeps the machine's frame count and keys, so a second run would otherwise carry on
    // from the first.
    Reset(costs);
    ScriptedFront front(script, watchers);
    return RunShow(front);
}

} // namespace host
