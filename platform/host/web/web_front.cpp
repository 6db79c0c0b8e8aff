// The web front: the virtual PC in a page, its frames drawn by the page's script (page.js),
// which paces them to the browser's animation frames and hands in the keys.
#include <emscripten.h>

#include "machine.h"
#include "pacing.h"
#include "palette.h"
#include "pc_keys.h"

// The page draws frame number (bytes of picture) if it is the one due and, under ASYNCIFY,
// holds the show until the next frame may start: the show's loops give the browser its turn
// here. Always 1: a run on the page goes on until the show ends. (A 32-bit value reaches
// JavaScript signed: >>> 0 gives the frame number back.)
EM_ASYNC_JS(int, PageFrame, (uint32_t number, const uint8_t *picture, uint32_t bytes), {
    return await Module.page.frame(number >>> 0, HEAPU8.subarray(picture, picture + bytes));
});

// The figures the page paces and keys by, given once on the C++ side: the frame rate
// (numerator / denominator, in Hz), the lag past which the pacing starts anew (ms), and the
// ShiftBits that PageKeyDown takes.
EM_JS(void, PageFacts,
      (uint32_t rateNumerator, uint32_t rateDenominator, uint32_t maxLagMs, uint8_t shift,
       uint8_t ctrl, uint8_t alt, uint8_t capsLock, uint8_t numLock), {
    Module.page.facts({
        frameRate: rateNumerator / rateDenominator,
        maxLagMs: maxLagMs,
        shiftBits: {shift: shift, ctrl: ctrl, alt: alt, capsLock: capsLock, numLock: numLock},
    });
});

// The colours the page shows the 256 colour indices in: 768 bytes of red, green and blue.
EM_JS(void, PagePalette, (const uint8_t *rgb), {
    Module.page.palette(HEAPU8.slice(rgb, rgb + 768));
});

// The show has ended with this exit code, the console holding length bytes of text at console.
// Nothing else ends a run on the page: PageFront never stops one.
EM_JS(void, PageEnded, (uint8_t code, const char *console, uint32_t length), {
    Module.page.ended(code, HEAPU8.slice(console, console + length));
});

namespace {

class PageFront final : public host::Front {
  public:
    bool Frame(uint32_t number, const uint8_t *picture) override
    {
        return PageFrame(number, picture, VisibleBytes) != 0;
    }
};

} // namespace

// A key pressed on the page, while the show waits in PageFrame: a keystroke or a Ctrl-Break
// from the start of that frame on, as the window takes its keys at each frame. scan is the
// key's PC scan code (key_codes.js names them for KeyboardEvent.code), state its ShiftBits.
extern "C" EMSCRIPTEN_KEEPALIVE void PageKeyDown(uint16_t scan, uint8_t state, uint8_t character)
{
    host::Press(ActOnPcKey(scan, ShiftOf(state), character));
}

// The PC from power on, the show run once: one instance of the module is one program load.
int main()
{
    PageFacts(FrameRateNumerator, FrameRateDenominator, MaxLagMs, ShiftHeld, CtrlHeld, AltHeld,
              CapsLockOn, NumLockOn);
    PagePalette(reinterpret_cast<const uint8_t *>(DefaultRgb.data())); // as mode 13h loads it
    host::Reset();
    PageFront front;
    host::Outcome outcome = host::RunShow(front);
    PageEnded(outcome.ExitCode, outcome.Console.data(), uint32_t(outcome.Console.size()));
    return 0;
}
