#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <optional>

// What the command line of scenora-devsim asks for.
struct SimOptions
{
    enum class Transport { Tcp, Udp, Pty };

    // Devices are numbered per family in the start-up lines, but share one run of ports:
    // the Rivo mixers first, then the Duna devices.
    int rivoCount = 0;
    int dunaCount = 0;
    std::optional<quint32> rivoDevCode; // unset: the family's own default
    std::optional<quint32> dunaDevCode;
    Transport transport = Transport::Tcp;
    quint16 port = 0;     // first device; device i uses port + i (0: each picks a free one)
    quint16 peerPort = 0; // UDP only; device i answers peerPort + i
    QHostAddress bind = QHostAddress(QHostAddress::LocalHost);
    QHostAddress peerHost = QHostAddress(QHostAddress::LocalHost);
    int latencyMs = 0;
    qint64 silenceAfterMs = -1;
    int dropEveryNthEcho = 0;
    bool garbage = false;

    int deviceCount() const { return rivoCount + dunaCount; }
};

// Outcome of reading the command line. For Help and Version `text` is what to print on
// stdout; for Error it is the message for stderr; for Run it holds warnings, if any.
struct SimOptionsResult
{
    enum class Status { Run, Help, Version, Error };
    Status status = Status::Run;
    QString text;
    SimOptions options;
};

SimOptionsResult parseSimOptions(const QStringList &arguments);
