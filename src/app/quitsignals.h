#pragma once

// Makes SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, Ctrl+C) end the
// desktop program the normal way: the event loops end, open windows close and
// the database is disconnected (anything not committed rolls back).
//
// The signals are blocked in every thread and read from a descriptor by the
// event loop, so they never interrupt the database engine's own threads
// (which then hang on detach).

// Call first in main, before any thread exists (threads inherit the mask).
void BlockQuitSignals();
// Call once the application object exists.
void WatchQuitSignals();
