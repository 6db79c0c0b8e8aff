// The program load on the page: a fresh WebAssembly instance. Its memory starts as the module's
// data, every variable of the show zero, as a loader clearing the BSS leaves them; the page
// makes a new instance for every run. wasm-ld has no section for the show's writable data
// alone, so there is nothing here for host::LoadProgram to zero.
#include "show_state.h"

namespace host {

ShowStateRange ShowState()
{
    return {nullptr, nullptr};
}

} // namespace host
