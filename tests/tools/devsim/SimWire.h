#pragma once

#include <QByteArrayList>
#include <QList>

// A simulated device with its output collected: the text it sent and when each piece left.
template <class Device>
struct SimWire
{
    Device device;
    QByteArray out;
    QList<qint64> sentAt;

    SimWire()
    {
        device.setOutput([this](const QByteArray &bytes) {
            out += bytes;
            sentAt.append(device.elapsedMs());
        });
    }

    // The lines sent so far; a trailing unterminated piece shows up marked.
    QByteArrayList lines() const { return splitLines(out); }

    static QByteArrayList splitLines(const QByteArray &text)
    {
        QByteArrayList result;
        qsizetype start = 0;
        for (qsizetype end; (end = text.indexOf("\r\n", start)) >= 0; start = end + 2)
            result.append(text.sliced(start, end - start));
        if (start < text.size())
            result.append("<unterminated>" + text.sliced(start));
        return result;
    }

    // Feeds commands and returns the lines they produced at once.
    QByteArrayList send(const QByteArray &commands)
    {
        const qsizetype before = lines().size();
        device.receive(commands);
        return lines().mid(before);
    }
};
