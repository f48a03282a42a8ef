#pragma once

// Makes SIGINT and SIGTERM end the Qt event loop normally, so that endpoints close and
// destructors run. Call once, after the QCoreApplication exists.
void quitOnTerminationSignals();
