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

void RemoteServerSettings::store(QLatin1StringView key, const QString &value)
{
    m_params.SetShowParam(key, value);
    if (m_save) {
        m_save();
        return;
    }
    QString error;
    if (!m_params.SaveShowParams(&error))
        qWarning("Show parameters not saved: %s", qPrintable(error));
}
