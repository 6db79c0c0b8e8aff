// The show worked out by the reference: the picture of every frame and how the run ends.
#ifndef TESTS_SHOW_REFERENCE_SHOW_H
#define TESTS_SHOW_REFERENCE_SHOW_H

#include "timed_pc.h"

namespace reference {

// Run the whole show from program start on the timed PC under the script, until it ends by
// itself or UntilFrame begins.
Run RunShow(const Script &script, const host::Costs &costs = host::Costs{});

} // namespace reference

#endif
