// Where the show's program-wide variables lie, as the build lays them out: what a program load
// zeroes (host::LoadProgram).
#ifndef PLATFORM_HOST_SHOW_STATE_H
#define PLATFORM_HOST_SHOW_STATE_H

namespace host {

struct ShowStateRange {
    char *Begin, *End; // Begin == End: nothing to zero
};

// The host build's one section of the show's writable data (show_state.cpp); the page's own
// definition is empty, as each run there is a fresh instance (web/show_state_web.cpp).
ShowStateRange ShowState();

} // namespace host

#endif
