#include "headless.h"

#include <algorithm>

namespace host {

namespace {

class ScriptedFront : public Front {
  public:
    explicit ScriptedFront(const Script &script) : script_(script) {}

    void Frame(uint32_t number, const uint8_t *picture) override
    {
        for (uint32_t frame : script_.BreakFrames)
            if (frame == number)
                Pc.CtrlBreak();
        for (uint32_t frame : script_.KeyFrames)
            if (frame == number)
                Pc.Type(SpaceKeystroke);
        if (script_.OnFrame)
            script_.OnFrame(number, picture);
        if (number >= script_.UntilFrame)
            Stop();
    }

  private:
    const Script &script_;
};

} // namespace

Outcome RunHeadless(const Script &script, const Costs &costs)
{
    Reset(costs);
    ScriptedFront front(script);
    return RunShow(front);
}

} // namespace host
