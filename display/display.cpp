/*
 * Drives the screen through the platform's video calls; WaitRetrace polls InRetrace twice to catch
 * a retrace's start, not its middle.
 */
#include "display.h"

void SetVideoMode(uint8_t mode)
{
    PcSetVideoMode(mode);
}

void ClearScreen()
{
    for (uint16_t offset = 0; offset < VisibleBytes; offset += 2)
        PcStoreVideoWord(offset, 0x0000);
}

static bool InRetrace()
{
    return (PcReadInputStatus() & PcRetraceBit) != 0;
}

void WaitRetrace()
{
    while (InRetrace()) {
    }
    while (!InRetrace()) {
    }
}
