// The global objects in their order of construction (defined together in
// globals.cpp) and a way to start a run afresh.
#pragma once

// Destroys the global objects in reverse order and builds them anew in
// their order, and resets the flags and file selections of a run: a second
// run in the same process (a scripted test) then starts as a fresh program
// does. Only while no window of theirs is on the screen.
void reset_globals();
