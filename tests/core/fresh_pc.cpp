/*
 * Puts the virtual PC and the show's globals into known states for tests, reaching the window's
 * bytes directly, which takes no virtual time.
 */
#include "fresh_pc.h"

#include <cstring>

#include "driver/intro.h"
#include "effects/random.h"
#include "text/writer.h"

void FreshPc(const host::Costs &costs)
{
    // The program load leaves clock, keyboard and window alone, so only this clears them.
    host::Reset(costs);
    host::LoadProgram();
}

void LeaveShowStateBehind()
{
    PenX = 99;
    PenY = -7;
    for (ShortString &row : GlyphRows)
        row = ShortString::From("7171");
    CurrentChar = ShortString::From("Q");
    RandomState = 0xDEADBEEF;
    BreakPending = true;
}

host::Costs CountingOnly(host::Time host::Costs::*counted)
{
    host::Costs costs;
    costs.VideoLoad = costs.VideoStore = costs.VideoStoreWord = host::Microseconds(1000);
    costs.ReadInputStatus = host::Microseconds(1000);
    // Must come last to override the 1,000 us above: 232,800 counted stores then take 698,400
    // units.
    costs.*counted = 3;
    return costs;
}

void FillWindow(uint8_t value)
{
    std::memset(host::Pc.VideoRam, value, sizeof host::Pc.VideoRam);
}

int CountNot(uint8_t value)
{
    int count = 0;
    for (uint8_t byte : host::Pc.VideoRam)
        count += byte != value;
    return count;
}

std::string Text(const ShortString &s)
{
    // The explicit length keeps any zero bytes.
    return std::string(s.Chars, s.Length);
}
