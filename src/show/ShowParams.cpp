/*
 * Keeps the show parameters as a NameValueList read from and written to one file in the show
 * folder, with typed accessors that turn missing or malformed values into defaults. LoadShowParams
 * records its outcome in m_writeBack, and SaveShowParams, which StoreShowParam and OpenShowParams
 * both go through, first asks m_writeBack whether it may write, so the load has to come before any
 * save.
 */
#include "show/ShowParams.h"

#include <QDir>

ShowParams::ShowParams(const QString &folder) : m_folder(folder) {}

QString ShowParams::filePath() const
{
    return QDir(m_folder).filePath(QLatin1String(FileName));
}

bool ShowParams::LoadShowParams(QString *error)
{
    const bool loaded = m_lines.loadFromFile(filePath(), error);
    // The outcome is recorded even when the load failed; SaveShowParams consults it through
    // allowed().
    m_writeBack.read(filePath(), loaded);
    return loaded;
}

bool ShowParams::OpenShowParams(QString *error)
{
    // A missing or unreadable file is not reported: the program starts with defaults.
    LoadShowParams();
    // An exact, case-sensitive match keeps the file as loaded and saves nothing.
    if (GetShowParam(QStringLiteral("Version")) == QLatin1String(VersionTag))
        return true;
    m_lines.clear();
    m_lines.append(QStringLiteral("Version"), QLatin1String(VersionTag));
    return SaveShowParams(error);
}

bool ShowParams::SaveShowParams(QString *error) const
{
    if (!m_writeBack.allowed()) {
        if (error)
            *error = QStringLiteral("%1 could not be read; it is left as it was.").arg(filePath());
        return false;
    }
    return m_lines.saveToFile(filePath(), error);
}

bool ShowParams::StoreShowParam(const QString &name, const QString &value, QString *error)
{
    SetShowParam(name, value);
    return SaveShowParams(error);
}

int ShowParams::portValue(const QString &key, int fallback) const
{
    const std::optional<int> port = m_lines.intValue(key);
    // Absent, non-numeric and out-of-range values all give the fallback: "70000" or "-1" yield it,
    // while "0" and "65535" are kept.
    return port && *port >= 0 && *port <= 65535 ? *port : fallback;
}

int ShowParams::PlayRemotePort() const
{
    return portValue(QStringLiteral("Play Remote Port"), DefaultPlayRemotePort);
}

int ShowParams::OscRemotePort() const
{
    return portValue(QStringLiteral("OSC Remote Port"), DefaultOscRemotePort);
}

int ShowParams::WebRemotePort() const
{
    return portValue(QStringLiteral("Web Remote Port"), DefaultWebRemotePort);
}

QString ShowParams::SlotKey(const char *key, int slot)
{
    // SlotKey("CON_TYPE", 3) gives "CON_TYPE3".
    return QLatin1String(key) + QString::number(slot);
}

QString ShowParams::DeviceName(int slot) const
{
    const QString name = GetShowParam(SlotKey("Name Device", slot));
    return name.isEmpty() ? QStringLiteral("Device %1").arg(slot) : name;
}

int ShowParams::DeviceType(int slot) const
{
    return GetShowParam(SlotKey("DEVICE_TYPE", slot)) == u"1" ? 1 : 0;
}

QString ShowParams::ConType(int slot) const
{
    // Looked up by index rather than through value() so that a key present with an empty value
    // returns empty, and only an absent key gives "NONE".
    const int at = m_lines.indexOfName(SlotKey("CON_TYPE", slot));
    return at < 0 ? QStringLiteral("NONE") : m_lines.valueAt(at);
}

QString ShowParams::RemoteIp(int slot) const
{
    const int at = m_lines.indexOfName(SlotKey("REMOTE_IP", slot));
    return at < 0 ? QStringLiteral("192.168.0.10") : m_lines.valueAt(at);
}

int ShowParams::RemotePort(int slot) const
{
    return portValue(SlotKey("REMOTE_PORT", slot), 10500);
}

int ShowParams::LocalPort(int slot) const
{
    return portValue(SlotKey("LOCAL_PORT", slot), 10500);
}
