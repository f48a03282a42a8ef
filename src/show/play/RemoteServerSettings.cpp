/*
 * Keeps a remote server's port, on/off switch and bind address in the show parameters, and opens
 * or closes the server through its virtual methods. applyStoredSettings runs at start-up. Each
 * setter first adjusts the socket, then stores its key and saves, either through the owner's
 * callback or directly, logging any failure.
 */
#include "RemoteServerSettings.h"

#include "show/ShowParams.h"

#include <utility>

RemoteServerSettings::RemoteServerSettings(ShowParams &params, Keys keys,
                                           std::function<void()> save)
    : m_params(params), m_keys(keys), m_save(std::move(save)), m_port(keys.defaultPort)
{}

void RemoteServerSettings::applyStoredSettings()
{
    // Start from a closed, disabled server so the port is opened once, by the enabling.
    close();
    // Cleared before setPort so the port change does not open the socket; only the setEnabled
    // below opens it.
    m_enabled = false;
    setPort(quint16((m_params.*m_keys.storedPort)()));
    setEnabled((m_params.*m_keys.storedEnable)());
}

void RemoteServerSettings::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        close();
    else if (!listening())
        open();
    store(m_keys.enable, enabled ? QStringLiteral("1") : QStringLiteral("0"));
}

void RemoteServerSettings::setPort(quint16 port)
{
    close();
    m_port = port;
    if (m_enabled)
        open();
    store(m_keys.port, QString::number(port));
}

QString RemoteServerSettings::bindAddress() const
{
    const QString stored =
        m_keys.bind.isEmpty() ? QString() : m_params.GetShowParam(m_keys.bind).trimmed();
    // An empty or whitespace-only stored address, or a server without a bind key, falls back to
    // defaultBind.
    return stored.isEmpty() ? QString(m_keys.defaultBind) : stored;
}

void RemoteServerSettings::setBindAddress(const QString &address)
{
    close();
    store(m_keys.bind, address.trimmed());
    if (m_enabled)
        open();
}

QString RemoteServerSettings::listeningOn() const
{
    return listening() ? hostPort(bindAddress(), boundPort()) : QString();
}

QString RemoteServerSettings::hostPort(const QString &address, quint16 port)
{
    const QString host = address.contains(u':') ? u'[' + address + u']' : address;
    return QStringLiteral("%1:%2").arg(host).arg(port);
}

void RemoteServerSettings::store(QLatin1StringView key, const QString &value)
{
    m_params.SetShowParam(key, value);
    // With a callback, the owner does the saving and reports errors, so the direct save below is
    // skipped.
    if (m_save) {
        m_save();
        return;
    }
    QString error;
    if (!m_params.SaveShowParams(&error))
        qWarning("Show parameters not saved: %s", qPrintable(error));
}
