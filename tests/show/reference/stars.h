// The reference's starfield: five layers of 31 stars placed by the show's generator.
#ifndef TESTS_SHOW_REFERENCE_STARS_H
#define TESTS_SHOW_REFERENCE_STARS_H

#include "timed_pc.h"

namespace reference {

// Place the stars from generator state 0, then step once per retrace until a key waits.
void Starfield(TimedPc &pc);

} // namespace reference

#endif
