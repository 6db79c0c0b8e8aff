#include "show_state.h"

// The ends of the section that the build collects every show object's BSS into; the linker
// defines them for a section whose name is an identifier.
extern "C" char __start_show_state[], __stop_show_state[];

namespace host {

ShowStateRange ShowState()
{
    return {__start_show_state, __stop_show_state};
}

} // namespace host
