#pragma once

#include "show/NameValueList.h"
#include "show/WriteBack.h"

#include <QString>

// The show parameter file "PARAM_rivo.ini": the settings that tie the panels to the operator's
// files and devices from one run to the next (open effect lists and playlist, remote play
// server, the sixteen device slots). Held in memory by the main window; panels read and write
// single keys, and every write is followed by a save of the whole file.
class ShowParams
{
public:
    static constexpr const char *FileName = "PARAM_rivo.ini";
    static constexpr const char *VersionTag = "Tzoba_1_0";
    static constexpr int DefaultPlayRemotePort = 15000;
    static constexpr int DefaultOscRemotePort = 9000;
    static constexpr int DefaultWebRemotePort = 8080;
    static constexpr int SlotCount = 16;

    // `folder` is the show folder the file lives in.
    explicit ShowParams(const QString &folder = QString());

    const QString &folder() const { return m_folder; }
    void setFolder(const QString &folder) { m_folder = folder; }
    QString filePath() const;

    // Reads the file into memory. A file that cannot be read leaves the parameters empty, and is
    // never saved over for the rest of the run (saves fail and say so).
    bool LoadShowParams(QString *error = nullptr);
    // Start of the program: load, then when "Version" is not exactly the current tag (also for a
    // missing or empty file) discard everything, keep the single line "Version=Tzoba_1_0" and
    // save. False only when that save fails.
    bool OpenShowParams(QString *error = nullptr);
    // The value of the first line with that name; empty when there is none.
    QString GetShowParam(const QString &name) const { return m_lines.value(name); }
    // Replaces the value of the first line with that name, removes it for an empty value, or
    // appends "name=value" when the name is new.
    void SetShowParam(const QString &name, const QString &value) { m_lines.setValue(name, value); }
    // Writes every line to the file, replacing it.
    bool SaveShowParams(QString *error = nullptr) const;
    // SetShowParam then SaveShowParams, as every panel does.
    bool StoreShowParam(const QString &name, const QString &value, QString *error = nullptr);

    const NameValueList &lines() const { return m_lines; }

    // --- keys with their defaults -------------------------------------------------------------
    QString EffectListSequence() const
    {
        return GetShowParam(QStringLiteral("Effect list Sequence"));
    }
    QString LiveShowListSequence() const
    {
        return GetShowParam(QStringLiteral("Live Show list Sequence"));
    }
    QString CurrentPlayList() const { return GetShowParam(QStringLiteral("Current PlayList")); }
    // Only "1" enables the server.
    bool PlayEnableRemote() const
    {
        return GetShowParam(QStringLiteral("Play Enable Remote")) == u"1";
    }
    // A value that is not a decimal number, or not a TCP port, counts as absent.
    int PlayRemotePort() const;
    // The OSC remote, likewise: only "1" enables it; its UDP port, 9000 by default.
    bool OscEnableRemote() const
    {
        return GetShowParam(QStringLiteral("OSC Enable Remote")) == u"1";
    }
    int OscRemotePort() const;
    // The web remote, likewise: only "1" enables it; its TCP port, 8080 by default.
    bool WebEnableRemote() const
    {
        return GetShowParam(QStringLiteral("Web Enable Remote")) == u"1";
    }
    int WebRemotePort() const;
    // "Keep playing when a device drops": only "1" turns it on.
    static constexpr const char *KeepPlayingKey = "Keep Playing When A Device Drops";
    bool KeepPlayingOnDrop() const { return GetShowParam(QLatin1String(KeepPlayingKey)) == u"1"; }

    // Per slot 1..16 (keys end in the slot number without a blank).
    static QString SlotKey(const char *key, int slot);
    // Absent or empty: "Device " and the slot number.
    QString DeviceName(int slot) const;
    // Only "1" means the Duna family.
    int DeviceType(int slot) const;
    // "NONE", "RS232", "UDP" or "TCP" as stored; "NONE" when absent.
    QString ConType(int slot) const;
    QString ComPort(int slot) const { return GetShowParam(SlotKey("COM_PORT", slot)); }
    QString RemoteIp(int slot) const;
    // Not a decimal number, or not a port: 10500.
    int RemotePort(int slot) const;
    int LocalPort(int slot) const;

private:
    int portValue(const QString &key, int fallback) const;

    QString m_folder;
    NameValueList m_lines;
    WriteBack m_writeBack{true};
};
