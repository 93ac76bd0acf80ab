#pragma once
// SIGTERM and SIGINT (the desktop ending its session, Ctrl+C in a terminal)
// end the event loop as closing the main window does, so the windows close
// and the sound stops before the program ends.

void QuitOnTerminationSignals();
