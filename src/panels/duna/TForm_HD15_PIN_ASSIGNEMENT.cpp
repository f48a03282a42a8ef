/*
 * Draws an HD15 female connector and fills a table with what each of its 15 pins carries for five
 * kinds of signal. Selecting a row moves the red marker on the picture to that row's pin. The pin
 * layout lives only in pinCentre, which paintEvent uses for both the holes and the marker. The
 * table is filled once in the constructor from the constant Assignments rows, and row r is pin r +
 * 1.
 */
#include "panels/duna/TForm_HD15_PIN_ASSIGNEMENT.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace {

// With these values sizeHint is 2*24 + 6*28 = 216 wide and 2*24 + 2*28 = 104 high, and
// setMinimumSize in the constructor keeps the widget from shrinking below that.
constexpr int Pitch = 28;
constexpr int Margin = 24;
constexpr int HoleRadius = 6;
constexpr int MarkerRadius = 11;

constexpr int Columns = 6;
const std::array<const char *, Columns> Headers = {
    "PIN#", "Computer(RGBHV...)", "RGB/S video", "COMPONENT(YUV)", "S.VIDEO(Y/C)", "COMPOSITE"};

// What each pin carries for each kind of signal (pins 1..15; empty: not used).
const std::array<std::array<const char *, Columns - 1>, Hd15Connector::Pins> Assignments = {{
    {"RED", "RED", "U or Pr(R-Y)", "C(chrominance)", ""},
    {"GREEN", "GREEN", "Y", "Y(luminance)", "NTSC, PAL..."},
    {"BLUE", "BLUE", "V or Pb(B-Y)", "", ""},
    {"", "", "", "", ""},
    {"", "", "", "", ""},
    {"RED return", "RED return", "U return", "C return", ""},
    {"GREEN return", "GREEN return", "Y return", "Y return", "return"},
    {"BLUE return", "BLUE return", "V return", "", ""},
    {"", "", "", "", ""},
    {"GND", "GND", "", "", ""},
    {"", "", "", "", ""},
    {"", "", "", "", ""},
    {"H sync. or C sync.", "C sync. (S)", "", "", ""},
    {"V sync.", "", "", "", ""},
    {"", "", "", "", ""},
}};

} // namespace

// --- connector ----------------------------------------------------------------------------------

Hd15Connector::Hd15Connector(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image_HD15"));
    setAccessibleName(QStringLiteral("HD15 Female Connector"));
    setMinimumSize(sizeHint());
}

QSize Hd15Connector::sizeHint() const
{
    return {2 * Margin + 6 * Pitch, 2 * Margin + 2 * Pitch};
}

QPoint Hd15Connector::pinCentre(int pin)
{
    // An out-of-range pin gets a null point, at (0, 0).
    if (pin < 1 || pin > Pins)
        return {};
    // Pin 7 is on row 1 at fromRight 1 and is shifted by 14, so x = 24 + 28 + 3*28 - 14 = 122 and
    // y = 24 + 28 = 52. Pin 1 lands at (164, 24) and pin 15 at (52, 80).
    const int row = (pin - 1) / 5;
    const int fromRight = (pin - 1) % 5;
    // The middle row sits half a pitch to the left of the outer rows, as on the socket.
    const int shift = row == 1 ? Pitch / 2 : 0;
    const int x = Margin + Pitch + (4 - fromRight) * Pitch - shift;
    return {x, Margin + row * Pitch};
}

void Hd15Connector::setMarkerPin(int pin)
{
    // Any pin outside 1..15 becomes 0, which means no marker. A repaint is requested only when the
    // value actually changes.
    const int marker = pin >= 1 && pin <= Pins ? pin : 0;
    if (marker == m_marker)
        return;
    m_marker = marker;
    update();
}

void Hd15Connector::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The shell: a trapezoid, wider at the top.
    const qreal left = Margin / 2.0, right = width() - Margin / 2.0;
    const qreal top = Margin / 2.0, bottom = Margin * 1.5 + 2 * Pitch;
    const qreal slant = Pitch / 2.0;
    QPainterPath shell;
    shell.moveTo(left, top);
    shell.lineTo(right, top);
    shell.lineTo(right - slant, bottom);
    shell.lineTo(left + slant, bottom);
    shell.closeSubpath();
    p.setPen(QPen(palette().color(QPalette::WindowText), 2));
    p.setBrush(palette().color(QPalette::Mid));
    p.drawPath(shell);
    p.setBrush(palette().color(QPalette::Base));
    p.setPen(QPen(palette().color(QPalette::WindowText), 1));
    for (int pin = 1; pin <= Pins; ++pin)
        p.drawEllipse(pinCentre(pin), HoleRadius, HoleRadius);
    // The marker is an unfilled red ring of radius 11 drawn after the holes, so it circles the
    // hole of radius 6.
    if (m_marker) {
        p.setPen(QPen(Qt::red, 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(pinCentre(m_marker), MarkerRadius, MarkerRadius);
    }
}

// --- window -------------------------------------------------------------------------------------

TForm_HD15_PIN_ASSIGNEMENT::TForm_HD15_PIN_ASSIGNEMENT(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form_HD15_PIN_ASSIGNEMENT"));
    setWindowTitle(QStringLiteral("HD15 PIN ASSIGNMENT (INPUT)"));
    auto *column = new QVBoxLayout(this);
    auto *picture = new QHBoxLayout;
    m_connector = new Hd15Connector(this);
    auto *caption = new QLabel(QStringLiteral("HD15 Female\nConnector"), this);
    caption->setObjectName(QStringLiteral("Label_HD15"));
    picture->addWidget(caption);
    picture->addWidget(m_connector);
    picture->addStretch();
    column->addLayout(picture);

    // The table has 15 rows and 6 columns. Column 0 holds the pin number, and columns 1..5 take
    // Assignments[row][column - 1], matching the five headers after "PIN#".
    m_table = new QTableWidget(Hd15Connector::Pins, Columns, this);
    m_table->setObjectName(QStringLiteral("StringGrid_HD15"));
    QStringList headers;
    for (const char *header : Headers)
        headers << QLatin1String(header);
    m_table->setHorizontalHeaderLabels(headers);
    m_table->verticalHeader()->hide();
    // The cells are read-only and one whole row is selected at a time, so the current row always
    // stands for a single pin.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int pin = 1; pin <= Hd15Connector::Pins; ++pin) {
        const int row = pin - 1;
        m_table->setItem(row, 0, new QTableWidgetItem(QString::number(pin)));
        for (int c = 1; c < Columns; ++c)
            m_table->setItem(
                row, c,
                new QTableWidgetItem(QLatin1String(Assignments[size_t(row)][size_t(c - 1)])));
    }
    m_table->resizeColumnsToContents();
    column->addWidget(m_table, 1);
    // The current row follows the mouse, the keys and the accessibility interface alike.
    connect(m_table, &QTableWidget::currentCellChanged, m_connector,
            [this](int row) { m_connector->setMarkerPin(row + 1); });
    resize(640, 560);
}
