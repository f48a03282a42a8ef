#pragma once

#include "devsim/Endpoint.h"

#include <QByteArray>
#include <QSocketNotifier>

#include <memory>

namespace devsim {

// A pseudo-terminal for one device: the program opens slavePath() as if it were the serial
// port of a mixer. The slave side is raw (no echo, no CR/LF translation) and stays open here,
// so clients may open and close it as they like without the master seeing a hang-up.
class PtyEndpoint : public Endpoint
{
    Q_OBJECT
public:
    explicit PtyEndpoint(SimDevice *device, QObject *parent = nullptr);
    ~PtyEndpoint() override;

    bool open(QString *error) override;
    QString describe() const override;
    QString slavePath() const { return m_slavePath; }

    // Bytes held back while the terminal's input queue is full; beyond this new replies are
    // dropped whole, as a device with nobody reading would lose them.
    static constexpr qsizetype MaxBacklog = 1 << 20;

protected:
    void write(const QByteArray &bytes) override;

private:
    void readMaster();
    void flushBacklog();
    void closeAll();

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QByteArray m_backlog;
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
};

} // namespace devsim
