#pragma once

#include "devices/link/TrafficLog.h"

#include <QAbstractListModel>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <vector>

class QComboBox;
class QListView;
class QPushButton;

// The lines the monitor shows. It keeps the log's lines as they came and formats a line only
// when the view asks for it, so a long list costs the formatting of the rows on screen only.
class TrafficLineModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // Rows kept at the most; the oldest go first.
    static constexpr int MaxRows = 20000;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const TrafficLog::Line &line(int row) const { return m_lines[std::size_t(row)]; }

    // Appends `lines` (oldest first) and drops the oldest rows beyond MaxRows; says how many
    // rows were dropped from the top.
    int append(std::vector<TrafficLog::Line> lines);
    // Shows `lines` (oldest first) instead, the newest MaxRows of them.
    void reset(std::vector<TrafficLog::Line> lines);

private:
    std::deque<TrafficLog::Line> m_lines;
};

// The device traffic window: what the drivers send to and receive from their devices, line by
// line, for commissioning a rig or a support call. It records only while it is shown and not
// paused, so a show running without it pays nothing.
class TTrafficMonitor : public QWidget
{
    Q_OBJECT
public:
    // `slotName` gives the device name of a slot 1..16 (empty: "Slot n").
    explicit TTrafficMonitor(std::function<QString(int slot)> slotName, QWidget *parent = nullptr);
    ~TTrafficMonitor() override;

    // Puts the current device names into the slot list, keeping the choice.
    void refreshSlotNames();

    // The slot shown: 1..16, or -1 for every slot.
    int filterSlot() const;
    bool isRecording() const { return m_recording; }
    TrafficLineModel *lineModel() const { return m_model; }
    QListView *lineView() const { return m_view; }
    // The number of the newest line taken from the log.
    quint64 lastNumberShown() const { return m_lastNumber; }

    // What the 100 ms timer does: takes the lines recorded since the last turn.
    void takeNewLines();
    // Puts the selected rows on the clipboard, one line each.
    void copySelection();
    // Asks for a file name and writes the kept lines of the slot shown to it.
    void saveLog();
    // Writes the kept lines of the slot shown to `fileName`; false (and the reason in `error`)
    // when it could not, and then the file is left as it was.
    bool writeLog(const QString &fileName, QString *error) const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QString slotCaption(int slot) const;
    void updateRecording();
    void rebuild();
    void clearLog();
    // Closed or destroyed while open: recording given back, the lines let go.
    void closed();

    std::function<QString(int)> m_slotName;
    QComboBox *m_filter = nullptr;
    QPushButton *m_pause = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_save = nullptr;
    QListView *m_view = nullptr;
    TrafficLineModel *m_model = nullptr;
    QTimer m_poll;
    QString m_saveFolder;
    quint64 m_lastNumber = 0;
    bool m_shown = false;
    bool m_recording = false; // holds one of the log's recording pairs
};
