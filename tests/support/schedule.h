// At which frame each phase of the show falls on the virtual PC with the default costs
// (host::Costs), worked out by hand from those costs and written down as numbers. A test that
// names a frame of the show takes it from here; a change of cost means working this out again.
//
// Time is in units of 1/1,007,000,000 s (1,007 a microsecond). A frame is 800 x 449 dots of 40
// units, 14,368,000 units (14,268.1 us); frame n begins at n x 14,368,000 and shows what was
// stored before it began. The text writer's and the effects' own work costs no time.
#ifndef TESTS_SUPPORT_SCHEDULE_H
#define TESTS_SUPPORT_SCHEDULE_H

#include <stdint.h>

namespace schedule {

constexpr uint64_t FrameUnits = 14'368'000;

// The costs this is worked out from, in units.
constexpr uint64_t Microsecond = 1'007;
constexpr uint64_t BreakVectorCost = 10 * Microsecond;
constexpr uint64_t SetVideoModeCost = 500 * Microsecond;
constexpr uint64_t PixelCost = 4 * Microsecond; // a window load or byte store: 4,028
constexpr uint64_t WordStoreCost = 1'661;        // 1.65 us
constexpr uint64_t TimerReadCost = 5 * Microsecond;
constexpr uint64_t StatusReadCost = 1 * Microsecond;
constexpr uint64_t KeyboardCallCost = 5 * Microsecond;

// The break vector and mode 13h take 510 us; the title's 3,735 stores follow and end at
// 15,450 us, frame 1.08. Frame 1 shows lines 1-6 and 185 pixels of line 7; frame 2 the whole
// title. Frame 35, in the middle of the pause, is the finished title on either machine.
constexpr uint64_t TitleDrawnAt = 15'558'150;
constexpr uint32_t TitleBeingDrawnFrame = 1;
constexpr uint32_t FirstWholeTitleFrame = 2;
constexpr uint32_t FinishedTitleFrame = 35;

// The pause reads the PC timer (1,193,182 Hz) at 15,450 us and then every 5 us; the 200,000th
// poll sees one second of its clocks gone and ends at 1,022,563,185 units, frame 71.17.
constexpr uint64_t PauseEndsAt = 1'022'563'185;
constexpr uint32_t LastTitleFrame = 71;
constexpr uint64_t TimerClocks(uint64_t time) { return time * 1'193'182 / 1'007'000'000; }

// The first clear's 32,000 word stores take 53,152,000 units (3.70 frames), to frame 74.87.
// Frames 72 to 74 show the title cleared from the top down.
constexpr uint64_t FirstClearEndsAt = 1'075'715'185;
constexpr uint32_t FirstClearFrame = 72;

// The interference pattern: 12 paintings of 19,400 stores, 78,143,200 units (5.44 frames) each,
// 232,800 stores to 2,013,433,585 units, frame 140.13. Painting p begins at
// FirstClearEndsAt + (p - 1) x 78,143,200.
constexpr uint64_t InterferenceEndsAt = 2'013'433'585;
constexpr uint32_t FirstInterferenceFrame = 75;
constexpr uint32_t LastInterferenceFrame = 140;

// The second clear, again 53,152,000 units, to frame 143.83; frame 141 is the first it shows.
constexpr uint64_t SecondClearEndsAt = 2'066'585'585;
constexpr uint32_t SecondClearFrame = 141;

// The four closing lines' 1,665 stores (534, 270, 537 and 324 a line) end at frame 144.30;
// frame 144 shows the first line and 64 pixels of the second.
constexpr uint64_t ClosingLinesEndAt = 2'073'292'205;
constexpr uint32_t ClosingLinesFrame = 144;

// The starfield's first step (460 accesses: 310 loads, and a store for each star off the text)
// is drawn by frame 144.43; its WaitRetrace returns at the start of frame 145, the first with
// stars.
// A step takes at most 620 accesses (2.5 ms), so step n is shown in frame 144 + n.
constexpr uint64_t FirstStarStepDrawnAt = 2'075'145'085;
constexpr uint32_t FirstStarsFrame = 145;
constexpr uint32_t StarStepFrame(uint32_t step) { return FirstStarsFrame - 1 + step; }

// The key check follows each step's WaitRetrace and sees what was typed at that frame or
// before; the exit after it takes about 0.6 ms. A key or a break typed at frame k therefore
// ends the show in frame k from the first stars on, and in FirstStarsFrame before them.

// Each phase ends where its accesses, one after the other, take it.
static_assert(TitleDrawnAt == BreakVectorCost + SetVideoModeCost + 3'735 * PixelCost);
static_assert(TimerClocks(TitleDrawnAt + 199'999 * TimerReadCost) - TimerClocks(TitleDrawnAt) <
              1'193'182);
static_assert(TimerClocks(TitleDrawnAt + 200'000 * TimerReadCost) - TimerClocks(TitleDrawnAt) >=
              1'193'182);
static_assert(PauseEndsAt == TitleDrawnAt + (1 + 200'000) * TimerReadCost);
static_assert(FirstClearEndsAt == PauseEndsAt + 32'000 * WordStoreCost);
static_assert(InterferenceEndsAt == FirstClearEndsAt + 232'800 * PixelCost);
static_assert(SecondClearEndsAt == InterferenceEndsAt + 32'000 * WordStoreCost);
static_assert(ClosingLinesEndAt == SecondClearEndsAt + 1'665 * PixelCost);
static_assert(FirstStarStepDrawnAt == ClosingLinesEndAt + 460 * PixelCost);

// Each frame above is the first or last to begin within its phase.
static_assert(TitleDrawnAt / FrameUnits == TitleBeingDrawnFrame);
static_assert(TitleDrawnAt / FrameUnits + 1 == FirstWholeTitleFrame);
static_assert(FirstWholeTitleFrame < FinishedTitleFrame && FinishedTitleFrame < LastTitleFrame);
static_assert(PauseEndsAt / FrameUnits == LastTitleFrame);
static_assert(PauseEndsAt / FrameUnits + 1 == FirstClearFrame);
static_assert(FirstClearEndsAt / FrameUnits + 1 == FirstInterferenceFrame);
static_assert(InterferenceEndsAt / FrameUnits == LastInterferenceFrame);
static_assert(InterferenceEndsAt / FrameUnits + 1 == SecondClearFrame);
static_assert(SecondClearEndsAt / FrameUnits + 1 == ClosingLinesFrame);
static_assert(ClosingLinesEndAt / FrameUnits == ClosingLinesFrame);
static_assert(FirstStarStepDrawnAt / FrameUnits + 1 == FirstStarsFrame);

} // namespace schedule

#endif
