// The starfield's pseudo-random generator: a 32-bit linear congruential generator.
#ifndef EFFECTS_RANDOM_H
#define EFFECTS_RANDOM_H

#include <stdint.h>

// The generator's state, program-wide, 0 at program start; only RandomBelow changes it.
extern uint32_t RandomState;

// Advance RandomState to state * 134,775,813 + 1 (mod 2^32), then return (state * n) div 2^32,
// a value from 0 to n - 1. n is at least 1.
uint16_t RandomBelow(uint16_t n);

#endif
