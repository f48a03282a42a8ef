#include "TTrafficMonitor.h"

#include "ui/Prompts.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

// --- the lines ----------------------------------------------------------------------------------

int TrafficLineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant TrafficLineModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    return TrafficLog::format(m_lines[std::size_t(index.row())]);
}

int TrafficLineModel::append(std::vector<TrafficLog::Line> lines)
{
    if (lines.empty())
        return 0;
    if (lines.size() >= std::size_t(MaxRows)) {
        const int dropped = rowCount();
        reset(std::move(lines));
        return dropped;
    }
    // Make room first, so the view never holds more than MaxRows.
    const int overflow = rowCount() + int(lines.size()) - MaxRows;
    if (overflow > 0) {
        beginRemoveRows(QModelIndex(), 0, overflow - 1);
        m_lines.erase(m_lines.begin(), m_lines.begin() + overflow);
        endRemoveRows();
    }
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + int(lines.size()) - 1);
    std::move(lines.begin(), lines.end(), std::back_inserter(m_lines));
    endInsertRows();
    return std::max(overflow, 0);
}

void TrafficLineModel::reset(std::vector<TrafficLog::Line> lines)
{
    beginResetModel();
    m_lines = {}; // gives its blocks back, not only its rows
    const std::size_t skip = lines.size() > std::size_t(MaxRows) ? lines.size() - MaxRows : 0;
    std::move(lines.begin() + std::ptrdiff_t(skip), lines.end(), std::back_inserter(m_lines));
    endResetModel();
}

// --- the window ---------------------------------------------------------------------------------

namespace {
// Monitor windows open now (shown, or minimised), paused or not.
int openWindows = 0;
} // namespace

TTrafficMonitor::TTrafficMonitor(std::function<QString(int slot)> slotName, QWidget *parent)
    : QWidget(parent, Qt::Window), m_slotName(std::move(slotName))
{
    setObjectName(QStringLiteral("TrafficMonitor"));
    setWindowTitle(QStringLiteral("Device Traffic"));

    auto *slotLabel = new QLabel(QStringLiteral("Slot"), this);
    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("SlotFilter"));
    m_filter->setAccessibleName(QStringLiteral("Slot"));
    slotLabel->setBuddy(m_filter);
    m_filter->addItem(QStringLiteral("All slots"), -1);
    for (int slot = 1; slot <= TrafficLog::SlotCount; ++slot)
        m_filter->addItem(slotCaption(slot), slot);
    m_filter->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    m_pause = new QPushButton(QStringLiteral("Pause"), this);
    m_pause->setObjectName(QStringLiteral("PauseButton"));
    m_pause->setCheckable(true);
    m_clear = new QPushButton(QStringLiteral("Clear"), this);
    m_clear->setObjectName(QStringLiteral("ClearButton"));
    m_save = new QPushButton(QStringLiteral("Save log..."), this);
    m_save->setObjectName(QStringLiteral("SaveLogButton"));
    for (QPushButton *b : {m_pause, m_clear, m_save}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::StrongFocus);
    }

    m_model = new TrafficLineModel(this);
    m_view = new QListView(this);
    m_view->setObjectName(QStringLiteral("TrafficLines"));
    m_view->setAccessibleName(QStringLiteral("Device traffic lines"));
    m_view->setModel(m_model);
    // Every row has the same height, so the view sizes one row and never measures the others.
    m_view->setUniformItemSizes(true);
    m_view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setFocusPolicy(Qt::StrongFocus);

    auto *copy = new QAction(QStringLiteral("Copy"), m_view);
    copy->setObjectName(QStringLiteral("CopyLines"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    m_view->addAction(copy);
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(copy, &QAction::triggered, this, &TTrafficMonitor::copySelection);

    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    auto *bar = new QHBoxLayout;
    bar->addWidget(slotLabel);
    bar->addWidget(m_filter);
    bar->addStretch(1);
    bar->addWidget(m_pause);
    bar->addWidget(m_clear);
    bar->addWidget(m_save);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);
    setTabOrder(m_filter, m_pause);
    setTabOrder(m_pause, m_clear);
    setTabOrder(m_clear, m_save);
    setTabOrder(m_save, m_view);
    resize(900, 500);

    m_poll.setInterval(100);
    connect(&m_poll, &QTimer::timeout, this, &TTrafficMonitor::takeNewLines);
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this] { rebuild(); });
    connect(m_pause, &QPushButton::toggled, this, [this] { updateRecording(); });
    connect(m_clear, &QPushButton::clicked, this, [this] { clearLog(); });
    connect(m_save, &QPushButton::clicked, this, [this] { saveLog(); });
}

TTrafficMonitor::~TTrafficMonitor()
{
    // A window destroyed while shown gives its recording back and lets go of the lines too.
    closed();
}

QString TTrafficMonitor::slotCaption(int slot) const
{
    QString name = m_slotName ? m_slotName(slot).trimmed() : QString();
    if (name.isEmpty())
        name = QStringLiteral("Slot %1").arg(slot);
    return QStringLiteral("%1: %2").arg(slot).arg(name);
}

void TTrafficMonitor::refreshSlotNames()
{
    const QSignalBlocker block(m_filter);
    for (int i = 1; i < m_filter->count(); ++i)
        m_filter->setItemText(i, slotCaption(m_filter->itemData(i).toInt()));
}

int TTrafficMonitor::filterSlot() const
{
    return m_filter->currentData().toInt();
}

void TTrafficMonitor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown)
        ++openWindows;
    m_shown = true;
    updateRecording();
    takeNewLines();
}

void TTrafficMonitor::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide is the window being minimised: the technician still wants what happens
    // meanwhile. Closing or hiding it from the program is a real hide.
    if (!event->spontaneous())
        closed();
}

void TTrafficMonitor::closed()
{
    if (!m_shown)
        return;
    m_shown = false;
    --openWindows;
    updateRecording();
    // A closed window keeps no rows. The log's lines go with the last window, unless something
    // else still records: opened for a minute now and then, the monitor would otherwise leave the
    // rings filling up, a little more at each opening, for hours of a show.
    m_model->reset({});
    TrafficLog &log = TrafficLog::instance();
    if (openWindows == 0 && log.readers() == 0)
        log.clear();
    m_lastNumber = log.lastNumber();
}

void TTrafficMonitor::updateRecording()
{
    const bool want = m_shown && !m_pause->isChecked();
    if (want != m_recording) {
        m_recording = want;
        if (want)
            TrafficLog::instance().startRecording();
        else
            TrafficLog::instance().stopRecording();
    }
    if (!want)
        m_poll.stop();
    else if (!m_poll.isActive())
        m_poll.start();
}

void TTrafficMonitor::takeNewLines()
{
    TrafficLog &log = TrafficLog::instance();
    std::vector<TrafficLog::Line> lines = log.linesAfter(m_lastNumber, filterSlot());
    m_lastNumber = log.lastNumber();
    if (lines.empty())
        return;
    // Follow the newest line while the user is at the bottom; otherwise keep the rows they are
    // reading in place, even when the oldest rows go.
    QScrollBar *scroll = m_view->verticalScrollBar();
    const bool atBottom = scroll->value() >= scroll->maximum();
    const int topRow = atBottom ? -1 : m_view->indexAt(QPoint(0, 0)).row();
    const int dropped = m_model->append(std::move(lines));
    if (atBottom)
        m_view->scrollToBottom();
    else if (dropped > 0 && topRow >= 0)
        m_view->scrollTo(m_model->index(std::max(topRow - dropped, 0)),
                         QAbstractItemView::PositionAtTop);
}

void TTrafficMonitor::rebuild()
{
    TrafficLog &log = TrafficLog::instance();
    m_model->reset(log.linesAfter(0, filterSlot()));
    m_lastNumber = log.lastNumber();
    m_view->scrollToBottom();
}

void TTrafficMonitor::clearLog()
{
    TrafficLog &log = TrafficLog::instance();
    log.clear();
    m_model->reset({});
    m_lastNumber = log.lastNumber();
}

void TTrafficMonitor::copySelection()
{
    QModelIndexList rows = m_view->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList text;
    text.reserve(rows.size());
    for (const QModelIndex &index : std::as_const(rows))
        text << TrafficLog::format(m_model->line(index.row()));
    QGuiApplication::clipboard()->setText(text.join(u'\n'));
}

void TTrafficMonitor::saveLog()
{
    if (m_saveFolder.isEmpty()) {
        m_saveFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (m_saveFolder.isEmpty())
            m_saveFolder = QDir::homePath();
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString suggested =
        QDir(m_saveFolder).filePath(QStringLiteral("scenora-traffic-%1.log").arg(stamp));
    const QString fileName = Prompts::instance().saveFileName(
        this, QStringLiteral("Save log..."), suggested,
        QStringLiteral("Log files (*.log);;Text files (*.txt);;All files (*)"),
        QStringLiteral("log"));
    if (fileName.isEmpty())
        return;
    m_saveFolder = QFileInfo(fileName).absolutePath();
    QString error;
    if (!writeLog(fileName, &error))
        Prompts::instance().error(this, QStringLiteral("The log could not be saved to \"%1\": %2")
                                            .arg(QDir::toNativeSeparators(fileName), error));
}

bool TTrafficMonitor::writeLog(const QString &fileName, QString *error) const
{
    // The kept lines of the log rather than the rows of the view: the log may hold more, and a
    // save should not depend on how far the view has caught up.
    const std::vector<TrafficLog::Line> lines = TrafficLog::instance().linesAfter(0, filterSlot());
    const QDateTime now = QDateTime::currentDateTime();
    QByteArray chunk = QStringLiteral("Scenora device traffic, saved %1, %2\n")
                           .arg(now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate),
                                m_filter->currentText())
                           .toUtf8();

    // QSaveFile writes beside the target and renames on commit, so a failure part-way leaves
    // the previous file, or none, never half a log.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    constexpr qsizetype ChunkSize = 64 * 1024;
    bool written = true;
    for (const TrafficLog::Line &line : lines) {
        chunk += TrafficLog::format(line).toUtf8();
        chunk += '\n';
        if (chunk.size() >= ChunkSize) {
            written = file.write(chunk) == chunk.size();
            chunk.clear();
            if (!written)
                break;
        }
    }
    if (written && !chunk.isEmpty())
        written = file.write(chunk) == chunk.size();
    // Without a commit the temporary file is removed and the target stays untouched.
    if (!written || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
