/*
 * Builds the About dialog: the software version, a Device group showing the picture, update
 * version and installed options of one chosen device, a Checksums group, a Status group and one
 * grid per device family (Rivo, Duna) with a column per configuration slot. Refresh fills each
 * slot's column in both grids from the configuration's devices, compares the rows of each grid to
 * record which rows agree, writes device names into row 0 and updates visibility. A delegate reads
 * that agreement when painting and frames disagreeing rows in red. Clicking a column or switching
 * tabs calls chooseDevice, which fills the Device group and checksum labels from that slot. The
 * Advanced button shows or hides the checksums, status and grids.
 */
#include "panels/rivo/TAbout_Graphic_install.h"

#include "panels/config/TForm_Configuration.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Text of a cell with no device behind it; chooseDevice compares row 1 with it to tell an empty
// column from a filled one.
const QString NoData = QStringLiteral("...");

// How a register value is formatted by shownValue.
enum class Shown { Decimal, Hex, Update, Bit };

struct RivoRow
{
    const char *title;
    Rivo::Register reg;
    Shown shown;
    // Read only for Shown::Bit; the other rows carry 0.
    int bit;
};

// Rows 1 .. 21 of the Rivo grid.
constexpr std::array<RivoRow, 21> RivoTable{{
    {"Version", Rivo::VERUPD, Shown::Update, 0},
    {"K", Rivo::VERK, Shown::Hex, 0},
    {"E", Rivo::VERE, Shown::Hex, 0},
    {"P", Rivo::VERP, Shown::Hex, 0},
    {"O", Rivo::OPT, Shown::Hex, 0},
    {"I", Rivo::VERI, Shown::Hex, 0},
    {"F", Rivo::VERF, Shown::Hex, 0},
    {"A", Rivo::VERA, Shown::Hex, 0},
    {"C", Rivo::VERC, Shown::Hex, 0},
    {"VKM", Rivo::SCANVKM, Shown::Hex, 0},
    {"VKP", Rivo::SCANVKP, Shown::Hex, 0},
    {"VSM", Rivo::SCANVSM, Shown::Hex, 0},
    {"VSP", Rivo::SCANVSP, Shown::Hex, 0},
    {"VFM", Rivo::SCANVFM, Shown::Hex, 0},
    {"VFP", Rivo::SCANVFP, Shown::Hex, 0},
    {"VVM", Rivo::SCANVVM, Shown::Hex, 0},
    {"VVP", Rivo::SCANVVP, Shown::Hex, 0},
    {"MTX", Rivo::MUXOUT, Shown::Bit, 1},
    {"MFX", Rivo::MUXOUT, Shown::Bit, 2},
    {"PFX", Rivo::MUXOUT, Shown::Bit, 4},
    {"Status", Rivo::DOLLARS, Shown::Decimal, 0},
}};

struct DunaRow
{
    const char *title;
    Duna::Register reg;
    // Duna rows have no bit field, so fillColumn passes 0 to shownValue.
    Shown shown;
};

// Rows 1 .. 8 of the Duna grid.
constexpr std::array<DunaRow, 8> DunaTable{{
    {"Version", Duna::VERUPD, Shown::Update},
    {"K", Duna::VERK, Shown::Hex},
    {"S", Duna::VERS, Shown::Hex},
    {"I", Duna::VERI, Shown::Hex},
    {"F", Duna::VERF, Shown::Hex},
    {"V", Duna::VERV, Shown::Hex},
    {"O", Duna::OPT, Shown::Hex},
    {"Status", Duna::LSTATUS, Shown::Decimal},
}};

struct OptionInfo
{
    const char *text;
    // Bit position tested in the chosen device's OPT register.
    int bit;
    const char *mark; // nullptr: no mark
};

// The option list of the "Device" group, in display order.
constexpr std::array<OptionInfo, TAbout_Graphic_install::OptionCount> OptionTable{{
    {"- LAN", 6, "ok"},
    {"- SDI Input ", 0, "installed"},
    {"- DVI Input ", 1, "installed"},
    {"- Audio", 7, "installed"},
    {"- SDTV video Out", 2, "installed"},
    {"- Second SDTV video Out", 3, nullptr},
    {"- HDTV video Out", 4, nullptr},
    {"- Second HDTV video Out", 5, nullptr},
    {"- Cross Blender", 9, "installed"},
    {"- SDI Out", 11, "installed"},
    {"- DVI Out", 12, "installed"},
}};

// Checksum labels: caption and key, in display order.
constexpr std::array<std::pair<const char *, const char *>, 21> ChecksumTable{{
    {"K", "K = "},     {"I", "I  = "},    {"E", "E = "},     {"F", "F = "},     {"P", "P = "},
    {"O", "O = "},     {"A", "A = "},     {"C", "C = "},     {"S", "S = "},     {"V", "V = "},
    {"VKM", "VKM = "}, {"VKP", "VKP = "}, {"VSM", "VSM = "}, {"VSP", "VSP = "}, {"VFM", "VFM = "},
    {"VFP", "VFP = "}, {"VVM", "VVM = "}, {"VVP", "VVP = "}, {"MTX", "MTX ="},  {"MFX", "MFX ="},
    {"PFX", "PFX ="},
}};

QString hex4(quint32 v)
{
    // Pads to at least four upper-case hex digits: 0x1a gives "001A", and a value above 0xFFFF
    // gives more digits.
    return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper();
}

QString shownValue(Shown shown, quint32 v, int bit)
{
    switch (shown) {
    case Shown::Update:
        // The value holds the version times 100: 1234 is shown as "12.34".
        return QStringLiteral("%1.%2").arg(v / 100).arg(v % 100);
    case Shown::Hex:
        return hex4(v);
    case Shown::Bit:
        // Only the selected bit counts: MUXOUT 0b110 shows "1" for bit 2 and "0" for bit 0.
        return ((v >> bit) & 1u) != 0 ? QStringLiteral("1") : QStringLiteral("0");
    case Shown::Decimal:
        break;
    }
    return QString::number(v);
}

// Frames every data row of a grid in red when its devices disagree.
class RowFrameDelegate : public QStyledItemDelegate
{
public:
    RowFrameDelegate(std::function<QColor(int)> color, QObject *parent)
        : QStyledItemDelegate(parent), m_color(std::move(color))
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // Row 0 holds the device names and is never framed.
        if (index.row() == 0)
            return;
        painter->save();
        painter->setPen(m_color(index.row()));
        // Shrinking by one pixel keeps the lines inside the cell; top and bottom lines go on every
        // cell, the left edge only on column 0 and the right edge only on the last column, so a
        // whole row reads as one box.
        const QRect r = option.rect.adjusted(0, 0, -1, -1);
        painter->drawLine(r.topLeft(), r.topRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        if (index.column() == 0)
            painter->drawLine(r.topLeft(), r.bottomLeft());
        if (index.column() == index.model()->columnCount() - 1)
            painter->drawLine(r.topRight(), r.bottomRight());
        painter->restore();
    }

private:
    std::function<QColor(int)> m_color;
};

// Row 0 and every data cell start empty for Refresh to fill; only column 0 of rows 1 and on gets
// its title, so title is called with rows 1 .. rows-1.
QTableWidget *makeGrid(int rows, const std::function<QString(int)> &title)
{
    auto *grid = new QTableWidget(rows, TAbout_Graphic_install::Columns);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Selecting whole columns makes the chosen device's column stand out.
    grid->setSelectionBehavior(QAbstractItemView::SelectColumns);
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < TAbout_Graphic_install::Columns; ++col)
            grid->setItem(row, col,
                          new QTableWidgetItem(col == 0 && row > 0 ? title(row) : QString()));
    return grid;
}

} // namespace

bool TAbout_Graphic_install::hasOwnPicture(int dev)
{
    // A model not listed in PicturedModels is shown with the generic picture.
    return std::find(PicturedModels.begin(), PicturedModels.end(), dev) != PicturedModels.end();
}

TAbout_Graphic_install::TAbout_Graphic_install(const TForm_Configuration &config,
                                               const QString &version,
                                               const QString &mainCaption,
                                               QWidget *parent)
    : QDialog(parent), m_config(config)
{
    setObjectName(QStringLiteral("About_Graphic_install"));
    setWindowTitle(QStringLiteral("About ") + mainCaption);

    m_softwareGroup = new QGroupBox(QStringLiteral("Software"));
    m_version = new QLabel;
    m_version->setObjectName(QStringLiteral("Label_version"));
    // The same text as the command line's --version: one version, shown alike everywhere.
    m_version->setText(QStringLiteral("Version : ") +
                       (version.isEmpty() ? QStringLiteral("?.??.??.??") : version));
    (new QVBoxLayout(m_softwareGroup))->addWidget(m_version);

    m_deviceGroup = new QGroupBox(QStringLiteral("Device"));
    auto *deviceLayout = new QGridLayout(m_deviceGroup);
    m_picture = new QLabel;
    m_verupd = new QLabel(QStringLiteral("Version : "));
    m_verupd->setObjectName(QStringLiteral("label_verupd"));
    // The picture spans the version row and every option row beside it.
    deviceLayout->addWidget(m_picture, 0, 0, OptionCount + 1, 1);
    deviceLayout->addWidget(m_verupd, 0, 1, 1, 2);
    for (int i = 0; i < OptionCount; ++i) {
        m_options[size_t(i)].name = new QLabel(QString::fromLatin1(OptionTable[size_t(i)].text));
        m_options[size_t(i)].name->setEnabled(false);
        m_options[size_t(i)].mark = new QLabel;
        deviceLayout->addWidget(m_options[size_t(i)].name, i + 1, 1);
        deviceLayout->addWidget(m_options[size_t(i)].mark, i + 1, 2);
    }
    // Shows the grey "?" picture until a device is chosen.
    showModelPicture(0);

    m_checksumGroup = new QGroupBox(QStringLiteral("Checksums"));
    auto *checksumLayout = new QGridLayout(m_checksumGroup);
    for (size_t i = 0; i < ChecksumTable.size(); ++i) {
        auto *label = new QLabel(QString::fromLatin1(ChecksumTable[i].second));
        // m_checksums is kept in ChecksumTable order; setChecksum relies on the same index to find
        // each label's key text.
        m_checksums.emplace_back(QString::fromLatin1(ChecksumTable[i].first), label);
        // Seven labels per column: label 8 (index 8) lands in row 1 of column 1, and the 21 labels
        // fill three columns.
        checksumLayout->addWidget(label, int(i % 7), int(i / 7));
    }
    m_statusGroup = new QGroupBox(QStringLiteral("Status"));
    (new QVBoxLayout(m_statusGroup))->addWidget(new QLabel);

    m_pages = new QTabWidget;
    m_grid[Rivo] = makeGrid(
        RivoRows, [](int row) { return QString::fromLatin1(RivoTable[size_t(row - 1)].title); });
    m_grid[Duna] = makeGrid(
        DunaRows, [](int row) { return QString::fromLatin1(DunaTable[size_t(row - 1)].title); });
    for (int f : {Rivo, Duna}) {
        // Every row starts as agreeing, so nothing is framed red before the first compareRows.
        m_agree[size_t(f)].assign(size_t(m_grid[size_t(f)]->rowCount()), true);
        m_grid[size_t(f)]->setItemDelegate(new RowFrameDelegate(
            [this, f](int row) { return rowFrameColor(Family(f), row); }, m_grid[size_t(f)]));
        connect(m_grid[size_t(f)], &QTableWidget::cellClicked, this, [this, f](int, int column) {
            // Column 0 holds row titles and chooses no device.
            if (column >= 1)
                chooseDevice(Family(f), column);
        });
        m_pages->addTab(m_grid[size_t(f)],
                        f == Rivo ? QStringLiteral("Rivo") : QStringLiteral("Duna"));
    }
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        // Tab indices equal the family values because Rivo's tab is added before Duna's; switching
        // tabs reapplies that family's last chosen column.
        if (index == Rivo || index == Duna)
            chooseDevice(Family(index), m_chosen[size_t(index)]);
    });

    m_advancedButton = new QPushButton(QStringLiteral("Advanced >>"));
    connect(m_advancedButton, &QPushButton::clicked, this, &TAbout_Graphic_install::toggleAdvanced);
    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *top = new QHBoxLayout;
    top->addWidget(m_softwareGroup);
    top->addWidget(m_deviceGroup);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_checksumGroup);
    middle->addWidget(m_statusGroup);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_advancedButton);
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);

    // Fills the grids once before the dialog is first shown.
    Refresh();
}

TAbout_Graphic_install::~TAbout_Graphic_install() = default;

void TAbout_Graphic_install::refreshSlot(int n)
{
    // Any valid slot refreshes every slot, not only slot n; numbers outside 1 .. SlotCount are
    // ignored.
    if (n >= 1 && n <= SlotCount)
        Refresh();
}

void TAbout_Graphic_install::Refresh()
{
    for (int n = 1; n <= SlotCount; ++n) {
        const bool active = m_config.IsDeviceActive(n);
        // Each slot is written in both grids, so the grid of the other family shows NoData in that
        // column.
        fillColumn(Rivo, n, active && m_config.DeviceType(n) == TForm_Configuration::Rivo);
        fillColumn(Duna, n, active && m_config.DeviceType(n) == TForm_Configuration::Duna);
    }
    // Comparison needs every column filled first, so it runs after the loop.
    compareRows(Rivo);
    compareRows(Duna);
    for (int f : {Rivo, Duna})
        for (int n = 1; n <= SlotCount; ++n)
            m_grid[size_t(f)]->item(0, n)->setText(m_config.DeviceName(n));
    updateVisibility();
    // Forces a repaint so the delegate picks up the new agreement flags.
    for (QTableWidget *grid : m_grid)
        grid->viewport()->update();
}

void TAbout_Graphic_install::fillColumn(Family family, int slot, bool active)
{
    QTableWidget *grid = m_grid[size_t(family)];
    for (int row = 1; row < grid->rowCount(); ++row) {
        QString text = NoData;
        if (active && family == Rivo) {
            const RivoRow &r = RivoTable[size_t(row - 1)];
            // The device is asked for only when the slot is active and of this family.
            text = shownValue(r.shown, m_config.RivoDevice(slot)->value(r.reg), r.bit);
        } else if (active) {
            const DunaRow &r = DunaTable[size_t(row - 1)];
            text = shownValue(r.shown, m_config.DunaDevice(slot)->value(r.reg), 0);
        }
        grid->item(row, slot)->setText(text);
    }
}

// Compares the displayed texts, so two values that format alike count as equal.
void TAbout_Graphic_install::compareRows(Family family)
{
    QTableWidget *grid = m_grid[size_t(family)];
    std::vector<int> active;
    for (int n = 1; n <= SlotCount; ++n)
        if (m_config.IsDeviceActive(n) && m_config.DeviceType(n) == family)
            active.push_back(n);
    auto &agree = m_agree[size_t(family)];
    for (int row = 1; row < grid->rowCount(); ++row) {
        bool same = true;
        // Each row is compared against the first active column; with no or one active device every
        // row agrees.
        for (int n : active)
            same = same && grid->item(row, n)->text() == grid->item(row, active.front())->text();
        // Row 0 is never compared and keeps its initial true.
        agree[size_t(row)] = same;
    }
}

void TAbout_Graphic_install::updateVisibility()
{
    bool any = false;
    for (int f : {Rivo, Duna}) {
        bool used = false;
        for (int n = 1; n <= SlotCount; ++n)
            used = used || (m_config.IsDeviceActive(n) && m_config.DeviceType(n) == f);
        // A family's tab is hidden while no active slot has that family.
        m_pages->setTabVisible(f, used);
        any = any || used;
    }
    m_deviceGroup->setVisible(any);
    // The advanced parts need both the toggle and at least one active device.
    m_checksumGroup->setVisible(m_advanced && any);
    m_statusGroup->setVisible(m_advanced && any);
    m_pages->setVisible(m_advanced && any);
}

void TAbout_Graphic_install::toggleAdvanced()
{
    m_advanced = !m_advanced;
    m_advancedButton->setText(m_advanced ? QStringLiteral("<< Advanced")
                                         : QStringLiteral("Advanced >>"));
    updateVisibility();
    // Resizes the dialog to fit the groups that were just shown or hidden.
    adjustSize();
}

void TAbout_Graphic_install::chooseDevice(Family family, int column)
{
    if (column < 1 || column > SlotCount)
        return;
    m_chosen[size_t(family)] = column;
    QTableWidget *grid = m_grid[size_t(family)];
    // The column is recorded and selected even when empty, so returning to the tab reselects it.
    grid->selectColumn(column);
    // An empty column leaves the Device group and checksums showing the previously chosen device.
    if (grid->item(1, column)->text() == NoData)
        return;

    quint32 opt = 0;
    if (family == Rivo) {
        const TRivo_d *d = m_config.RivoDevice(column);
        showModelPicture(int(d->value(Rivo::DEV)));
        m_verupd->setText(QStringLiteral("Version : ") +
                          shownValue(Shown::Update, d->value(Rivo::VERUPD), 0));
        const std::array<std::pair<const char *, Rivo::Register>, 16> hexes{{
            {"K", Rivo::VERK},
            {"I", Rivo::VERI},
            {"E", Rivo::VERE},
            {"F", Rivo::VERF},
            {"P", Rivo::VERP},
            {"O", Rivo::OPT},
            {"A", Rivo::VERA},
            {"C", Rivo::VERC},
            {"VKM", Rivo::SCANVKM},
            {"VKP", Rivo::SCANVKP},
            {"VSM", Rivo::SCANVSM},
            {"VSP", Rivo::SCANVSP},
            {"VFM", Rivo::SCANVFM},
            {"VFP", Rivo::SCANVFP},
            {"VVM", Rivo::SCANVVM},
            {"VVP", Rivo::SCANVVP},
        }};
        for (const auto &[key, reg] : hexes)
            setChecksum(QString::fromLatin1(key), hex4(d->value(reg)));
        // A Rivo device has no S or V value; clearing them keeps a previously chosen Duna device's
        // values from lingering.
        setChecksum(QStringLiteral("S"), NoData);
        setChecksum(QStringLiteral("V"), NoData);
        opt = d->value(Rivo::OPT);
    } else {
        const TDuna_d *d = m_config.DunaDevice(column);
        showModelPicture(int(d->value(Duna::DEV)));
        m_verupd->setText(QStringLiteral("Version : ") +
                          shownValue(Shown::Update, d->value(Duna::VERUPD), 0));
        const std::array<std::pair<const char *, Duna::Register>, 6> hexes{{
            {"K", Duna::VERK},
            {"I", Duna::VERI},
            {"F", Duna::VERF},
            {"O", Duna::OPT},
            {"S", Duna::VERS},
            {"V", Duna::VERV},
        }};
        // The Rivo-only keys are cleared first so no earlier Rivo values remain beside the Duna
        // ones.
        for (const char *key :
             {"E", "P", "A", "C", "VKM", "VKP", "VSM", "VSP", "VFM", "VFP", "VVM", "VVP"})
            setChecksum(QString::fromLatin1(key), NoData);
        for (const auto &[key, reg] : hexes)
            setChecksum(QString::fromLatin1(key), hex4(d->value(reg)));
        opt = d->value(Duna::OPT);
    }
    for (size_t i = 0; i < OptionTable.size(); ++i) {
        // OPT 0x41 sets bits 0 and 6, enabling "- SDI Input " marked "installed" and "- LAN"
        // marked "ok".
        const bool present = ((opt >> OptionTable[i].bit) & 1u) != 0;
        m_options[i].name->setEnabled(present);
        m_options[i].mark->setText(
            present && OptionTable[i].mark ? QString::fromLatin1(OptionTable[i].mark) : QString());
    }
}

void TAbout_Graphic_install::setChecksum(const QString &key, const QString &value)
{
    // Finds the label by caption; an unknown key changes nothing.
    for (size_t i = 0; i < ChecksumTable.size(); ++i)
        if (m_checksums[i].first == key)
            m_checksums[i].second->setText(QString::fromLatin1(ChecksumTable[i].second) + value);
}

QLabel *TAbout_Graphic_install::checksumLabel(const QString &key) const
{
    for (const auto &[k, label] : m_checksums)
        if (k == key)
            return label;
    // Returns nullptr for a caption that has no checksum label.
    return nullptr;
}

void TAbout_Graphic_install::showModelPicture(int dev)
{
    // Any model without its own picture falls back to 0, drawn grey with "?".
    m_shownModel = hasOwnPicture(dev) ? dev : 0;
    QPixmap pixmap(96, 64);
    pixmap.fill(m_shownModel != 0 ? QColor(40, 60, 90) : QColor(128, 128, 128));
    QPainter painter(&pixmap);
    painter.setPen(Qt::white);
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    painter.drawText(pixmap.rect(), Qt::AlignCenter,
                     m_shownModel != 0 ? QStringLiteral("Model %1").arg(m_shownModel)
                                       : QStringLiteral("?"));
    painter.end();
    m_picture->setPixmap(pixmap);
}

QString TAbout_Graphic_install::versionText() const
{
    return m_version->text();
}

QString TAbout_Graphic_install::updateVersionText() const
{
    return m_verupd->text();
}

QString TAbout_Graphic_install::cellText(Family family, int row, int column) const
{
    const QTableWidgetItem *item = m_grid[size_t(family)]->item(row, column);
    // A row or column outside the grid has no item and gives an empty text.
    return item ? item->text() : QString();
}

bool TAbout_Graphic_install::rowAgrees(Family family, int row) const
{
    const auto &agree = m_agree[size_t(family)];
    // Rows outside the agreement list count as agreeing, so callers never index past it.
    return row < 0 || size_t(row) >= agree.size() || agree[size_t(row)];
}

QColor TAbout_Graphic_install::rowFrameColor(Family family, int row) const
{
    // An agreeing row is framed in the window colour, so its frame does not stand out from the
    // background.
    return rowAgrees(family, row) ? palette().color(QPalette::Window) : QColor(Qt::red);
}

bool TAbout_Graphic_install::familyTabVisible(Family family) const
{
    return m_pages->isTabVisible(family);
}
