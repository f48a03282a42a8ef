/*
 * Builds a grid of sixteen rows, each with number, name, family combo, connection button, status,
 * valid pair and link error. Every user action reaches an std::function callback with the 1-based
 * row number, and the owner pushes state back through the row setters. The setters and getters
 * take `row` unchecked as 1..Rows. The status label is computed from the connecting and ready
 * flags that are stored on each row.
 */
#include "TPanelConfig.h"

#include "ui/controls/TSmallCombo.h"
#include "ui/controls/OperatorToggle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

// Each radio's toggle handler passes the row tag to its callback and ignores the bool argument.
// The owner reads isValid to learn the current choice.
TPanelValidRB::TPanelValidRB(int tag, QWidget *parent) : QFrame(parent), m_tag(tag)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    m_valid = new QRadioButton(QStringLiteral("valid"), this);
    m_invalid = new QRadioButton(QStringLiteral("not valid"), this);
    m_valid->setObjectName(QStringLiteral("valid%1").arg(tag));
    m_invalid->setObjectName(QStringLiteral("notvalid%1").arg(tag));
    // Rows start out valid, so a device becomes active as soon as it is ready.
    m_valid->setChecked(true);
    layout->addWidget(m_valid);
    layout->addWidget(m_invalid);
    onOperatorToggle(m_valid, this, [this](bool) {
        if (OnPanKeshValidClick)
            OnPanKeshValidClick(this, m_tag);
    });
    onOperatorToggle(m_invalid, this, [this](bool) {
        if (OnPanKeshInvalidClick)
            OnPanKeshInvalidClick(this, m_tag);
    });
}

bool TPanelValidRB::isValid() const
{
    return m_valid->isChecked();
}

TPanelConfig::TPanelConfig(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelConfig"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setVerticalSpacing(0);
    for (int n = 1; n <= Rows; ++n) {
        Row &r = m_rows[size_t(n - 1)];
        r.number = new QLabel(QString::number(n), this);
        r.number->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        r.number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        r.number->setMinimumWidth(24);

        // The default names run "Device 01" to "Device 16" (two digits, zero-padded). Names are
        // limited to 16 characters.
        r.name = new QLineEdit(QStringLiteral("Device %1").arg(n, 2, 10, QLatin1Char('0')), this);
        r.name->setObjectName(QStringLiteral("name%1").arg(n));
        r.name->setMaxLength(16);
        // textEdited fires only on user typing, so setName does not raise OnKeshNameChange.
        connect(r.name, &QLineEdit::textEdited, this, [this, n](const QString &text) {
            if (OnKeshNameChange)
                OnKeshNameChange(this, n, text);
        });

        r.type = new TSmallCombo(this);
        r.type->setObjectName(QStringLiteral("type%1").arg(n));
        r.typeMenu = new QMenu(this);
        // The menu order Rivo, Duna matches the family values 0 and 1 that deviceType and
        // setDeviceType exchange.
        r.typeMenu->addAction(QStringLiteral("Rivo"));
        r.typeMenu->addAction(QStringLiteral("Duna"));
        r.type->setPopUpMenu(r.typeMenu);
        // The click only announces a change; the handler reads the new family back through
        // deviceType.
        r.type->OnClick = [this, n](QObject *) {
            if (OnDeviceTypeChange)
                OnDeviceTypeChange(this, n);
        };

        r.button = new QPushButton(QStringLiteral("-"), this);
        r.button->setObjectName(QStringLiteral("connection%1").arg(n));
        connect(r.button, &QPushButton::clicked, this, [this, n] {
            if (OnKeshConTypeClick)
                OnKeshConTypeClick(this, n);
        });

        r.status = new QLabel(QStringLiteral("not connected"), this);
        r.status->setObjectName(QStringLiteral("status%1").arg(n));
        r.status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        r.status->setAlignment(Qt::AlignCenter);
        r.status->setMinimumWidth(110);

        // The row number is the tag, so the forwarded `row` equals n.
        r.valid = new TPanelValidRB(n, this);
        r.valid->OnPanKeshValidClick = [this](QObject *, int row) {
            if (OnKeshValidClick)
                OnKeshValidClick(this, row);
        };
        r.valid->OnPanKeshInvalidClick = [this](QObject *, int row) {
            if (OnKeshInvalidClick)
                OnKeshInvalidClick(this, row);
        };

        // Why the link is down, or was down last, and since when.
        r.linkError = new QLabel(this);
        r.linkError->setObjectName(QStringLiteral("linkError%1").arg(n));
        r.linkError->setAccessibleName(QStringLiteral("Link error %1").arg(n));
        r.linkError->setMinimumWidth(230);

        // The seven cells fill columns 0 to 6. Each is RowHeight - 1 tall so the rows fit the
        // panel height set by setKeshNbr.
        QWidget *cells[] = {r.number, r.name, r.type, r.button, r.status, r.valid, r.linkError};
        for (int c = 0; c < 7; ++c) {
            cells[c]->setFixedHeight(RowHeight - 1);
            grid->addWidget(cells[c], n - 1, c);
        }
    }
    setKeshNbr(Rows);
}

// Values outside 1..Rows are ignored. Rows past the count are disabled as well as hidden. The
// height follows the count, e.g. 16 rows give 22 × 16 + 5 = 357 pixels and 4 rows give 93.
void TPanelConfig::setKeshNbr(int rows)
{
    if (rows < 1 || rows > Rows)
        return;
    m_keshNbr = rows;
    for (int n = 1; n <= Rows; ++n) {
        const Row &r = m_rows[size_t(n - 1)];
        for (QWidget *w : {static_cast<QWidget *>(r.number), static_cast<QWidget *>(r.name),
                           static_cast<QWidget *>(r.type), static_cast<QWidget *>(r.button),
                           static_cast<QWidget *>(r.status), static_cast<QWidget *>(r.valid),
                           static_cast<QWidget *>(r.linkError)}) {
            w->setEnabled(n <= rows);
            w->setVisible(n <= rows);
        }
    }
    setFixedHeight(RowHeight * rows + 5);
}

QString TPanelConfig::name(int row) const
{
    return m_rows[size_t(row - 1)].name->text();
}

void TPanelConfig::setName(int row, const QString &name)
{
    m_rows[size_t(row - 1)].name->setText(name);
}

void TPanelConfig::setConnectionCaption(int row, const QString &caption)
{
    m_rows[size_t(row - 1)].button->setText(caption);
}

QString TPanelConfig::connectionCaption(int row) const
{
    return m_rows[size_t(row - 1)].button->text();
}

void TPanelConfig::setConnecting(int row, bool connecting)
{
    Row &r = m_rows[size_t(row - 1)];
    r.connecting = connecting;
    updateStatus(r);
}

void TPanelConfig::setReady(int row, bool ready)
{
    Row &r = m_rows[size_t(row - 1)];
    r.ready = ready;
    updateStatus(r);
}

QString TPanelConfig::statusText(int row) const
{
    return m_rows[size_t(row - 1)].status->text();
}

// Ready takes priority over connecting. Ready shows in the panel's normal text colour, Connecting
// in red, and Not Connected in bold red. The label's initial lowercase "not connected" stays until
// the first call.
void TPanelConfig::updateStatus(Row &r)
{
    QFont font = r.status->font();
    QPalette palette = r.status->palette();
    const QColor normal = QWidget::palette().color(QPalette::WindowText);
    if (r.ready) {
        r.status->setText(QStringLiteral("Ready"));
        font.setBold(false);
        palette.setColor(QPalette::WindowText, normal);
    } else if (r.connecting) {
        r.status->setText(QStringLiteral("Connecting"));
        font.setBold(false);
        palette.setColor(QPalette::WindowText, Qt::red);
    } else {
        r.status->setText(QStringLiteral("Not Connected"));
        font.setBold(true);
        palette.setColor(QPalette::WindowText, Qt::red);
    }
    r.status->setFont(font);
    r.status->setPalette(palette);
}

// When the link is up, the panel's own text colour is restored; an empty text clears the label.
void TPanelConfig::setLinkError(int row, const QString &text, bool down)
{
    QLabel *label = m_rows[size_t(row - 1)].linkError;
    label->setText(text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     down ? QColor(Qt::red) : QWidget::palette().color(QPalette::WindowText));
    label->setPalette(palette);
}

QString TPanelConfig::linkErrorText(int row) const
{
    return m_rows[size_t(row - 1)].linkError->text();
}

bool TPanelConfig::isValid(int row) const
{
    return m_rows[size_t(row - 1)].valid->isValid();
}

// Disabling the frame disables both radios together.
void TPanelConfig::setValidEnabled(int row, bool enabled)
{
    m_rows[size_t(row - 1)].valid->setEnabled(enabled);
}

int TPanelConfig::deviceType(int row) const
{
    return m_rows[size_t(row - 1)].type->ItemIndex();
}

void TPanelConfig::setDeviceType(int row, int type)
{
    m_rows[size_t(row - 1)].type->setItemIndex(type);
}
