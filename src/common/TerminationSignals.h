#pragma once

#include <functional>

// Makes SIGINT and SIGTERM (Ctrl+C, a service manager, a system shutdown) call `handler` on the
// event loop's thread, where it may close links, save and end the event loop normally so that
// destructors run. Call once, after the QCoreApplication exists.
void onTerminationSignal(std::function<void()> handler);

// The usual handler: end the event loop.
void quitOnTerminationSignals();
