// The machine and the show's program-wide state as the unit tests start from them.
#ifndef TESTS_CORE_FRESH_PC_H
#define TESTS_CORE_FRESH_PC_H

#include <stdint.h>

#include <string>

#include "machine.h"
#include "text/short_string.h"

// Power the virtual PC on with these costs and set every program-wide variable of the show
// to zero or empty, as a program load does.
void FreshPc(const host::Costs &costs = host::Costs{});

// Set every program-wide variable of the show away from its start value, as a run may leave it.
void LeaveShowStateBehind();

// Costs under which the time a run takes counts the accesses of one kind: that kind costs 3
// units, every other window access and status read 1,000 us.
host::Costs CountingOnly(host::Time host::Costs::*counted);

// Fill all 65,536 bytes of the A000h window, the 1,536 never shown included.
void FillWindow(uint8_t value);

// How many bytes of the window differ from value.
int CountNot(uint8_t value);

// The bytes of a short string, for comparing and printing.
std::string Text(const ShortString &s);

// The byte offset of column x, row y of the picture, for 0 <= x < 320 and 0 <= y < 200.
constexpr int Offset(int x, int y) { return 320 * y + x; }

#endif
