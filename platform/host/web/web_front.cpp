// The web front: the virtual PC in a page, its frames drawn by the page's script (page.js),
// which paces them to the browser's animation frames and hands in the keys.
#include <emscripten.h>

#include "keystroke.h"
#include "machine.h"
#include "palette.h"

// The page draws frame number (bytes of picture) if it is the one due and, under ASYNCIFY,
// holds the show until the next frame may start: the show's loops give the browser its turn
// here. Always 1: a run on the page goes on until the show ends. (A 32-bit value reaches
// JavaScript signed: >>> 0 gives the frame number back.)
EM_ASYNC_JS(int, PageFrame, (uint32_t number, const uint8_t *picture, uint32_t bytes), {
    return await Module.page.frame(number >>> 0, HEAPU8.subarray(picture, picture + bytes));
});

// The colours the page shows the 256 colour indices in: 768 bytes of red, green and blue.
EM_JS(void, PagePalette, (const uint8_t *rgb), {
    Module.page.palette(HEAPU8.slice(rgb, rgb + 768));
});

// The show has ended (ended false: stopped before its end) with this exit code, the console
// holding length bytes of text at console.
EM_JS(void, PageEnded, (bool ended, uint8_t code, const char *console, uint32_t length), {
    Module.page.ended(ended, code, HEAPU8.slice(console, console + length));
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
// from the start of that frame on, as the window takes its keys at each frame.
extern "C" EMSCRIPTEN_KEEPALIVE void PageKeyDown(uint16_t scan, uint8_t state, uint8_t character)
{
    PressOnPc(ActOnPcKey(scan, state, character));
}

// The PC from power on, the show run once: one instance of the module is one program load.
int main()
{
    PagePalette(reinterpret_cast<const uint8_t *>(DefaultRgb.data())); // as mode 13h loads it
    host::Reset();
    PageFront front;
    host::Outcome outcome = host::RunShow(front);
    PageEnded(outcome.Ended, outcome.ExitCode, outcome.Console.data(),
              uint32_t(outcome.Console.size()));
    return 0;
}
