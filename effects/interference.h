// The interference pattern: nested hyperbolic bands in the strip of columns 112..208.
#ifndef EFFECTS_INTERFERENCE_H
#define EFFECTS_INTERFERENCE_H

#include <stdint.h>

enum { StripLeft = 112, StripColumns = 97 };

// The colour of strip pixel (row r, strip column c) for divisor d: ((r * c) / d) mod 16 + 18.
uint8_t InterferenceColour(int16_t r, int16_t c, int16_t d);

// Paint the twelve frames, divisors 1..6 top down then 6..1 bottom up, as fast as the machine
// draws; afterwards the strip holds the divisor-1 frame. Writes nothing outside the strip.
void RunInterference();

#endif
