#include "PlayCommands.h"

#include "show/ShowParams.h"

void PlayCommands::play(int argument) const
{
    if (argument > 0) {
        if (!playing() && loaded() && OnPlay)
            OnPlay();
    } else if (playing() && OnStop) {
        OnStop();
    }
}

void PlayCommands::load(int entry) const
{
    if (entry < 1 || entry > entryCount())
        return;
    if (OnSelectEntry)
        OnSelectEntry(entry);
    if (!playing() && loaded() != entry && OnLoadEntry)
        OnLoadEntry(entry);
}

void storeRemoteSetting(ShowParams &params, QLatin1StringView key, const QString &value,
                        const std::function<void()> &save)
{
    params.SetShowParam(key, value);
    if (save) {
        save();
        return;
    }
    QString error;
    if (!params.SaveShowParams(&error))
        qWarning("Show parameters not saved: %s", qPrintable(error));
}
