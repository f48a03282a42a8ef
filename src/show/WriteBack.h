#pragma once

#include <QFileInfo>
#include <QString>

// A program file that is written back when the program ends (the panels' customisation files,
// the show parameter file) holds the operator's work of earlier runs. It may be replaced only
// once this run has read it, or has found there was none: closing the program before the file
// was read, or after reading it failed, leaves it exactly as it was.
class WriteBack
{
public:
    // `allowed` before anything was read.
    explicit WriteBack(bool allowed = false) : m_allowed(allowed) {}

    // Records a read of `path`: `loaded` tells whether its content was taken.
    void read(const QString &path, bool loaded) { m_allowed = loaded || !QFileInfo::exists(path); }
    bool allowed() const { return m_allowed; }

private:
    bool m_allowed;
};
