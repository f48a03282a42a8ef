/*
 * A dialog for choosing a connection kind (none, serial, TCP or UDP) and its parameters. The radio
 * buttons set m_conType and show only the matching parameter panel. The setChosen* methods load
 * stored values into the fields and members, with the radios' signals blocked. BOkClick has
 * ValidateInput copy and check the fields of the chosen kind before the dialog accepts. The caller
 * fills the serial port list with ClearPorts and AddPort, then SelectPort picks the entry.
 */
#include "TConTypeCfgForm.h"

#include "devices/transport/SerialTransport.h"
#include "ui/DialogButtons.h"
#include "ui/Prompts.h"
#include "ui/controls/OperatorToggle.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
QLineEdit *edit(QWidget *parent, const char *name, const QString &text)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    return e;
}
} // namespace

TConTypeCfgForm::TConTypeCfgForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ConTypeCfgForm"));
    setWindowTitle(QStringLiteral("Connection Configuration"));

    auto *group = new QGroupBox(QStringLiteral("Connection Type"), this);
    auto *radios = new QHBoxLayout(group);
    m_rbNone = new QRadioButton(QStringLiteral("NONE"), group);
    m_rbRs232 = new QRadioButton(QStringLiteral("RS232"), group);
    m_rbTcp = new QRadioButton(QStringLiteral("TCP"), group);
    m_rbUdp = new QRadioButton(QStringLiteral("UDP"), group);
    // Each pair ties a radio button to the kind it stands for. The init-capture copies `kind` into
    // the handler, since a structured binding cannot be captured directly before C++20.
    const std::pair<QRadioButton *, tConnectionType> kinds[] = {
        {m_rbNone, CON_NONE}, {m_rbRs232, CON_RS232}, {m_rbTcp, CON_TCP}, {m_rbUdp, CON_UDP}};
    for (auto [rb, kind] : kinds) {
        radios->addWidget(rb);
        // The handler ignores the checked state it receives and sets the kind and the visible
        // panel from the captured kind.
        onOperatorToggle(rb, this, [this, kind = kind](bool) {
            m_conType = kind;
            showPanelOf(kind);
        });
    }
    m_rbNone->setObjectName(QStringLiteral("RBNone"));
    m_rbRs232->setObjectName(QStringLiteral("RBRS232"));
    m_rbTcp->setObjectName(QStringLiteral("RBTCP"));
    m_rbUdp->setObjectName(QStringLiteral("RBUDP"));
    {
        // The first check is made with signals blocked so no handler runs during construction; the
        // panel is set explicitly at the end instead.
        const QSignalBlocker block(m_rbNone);
        m_rbNone->setChecked(true);
    }

    m_pRs232 = new QWidget(this);
    m_pRs232->setObjectName(QStringLiteral("PRs232"));
    auto *rs = new QFormLayout(m_pRs232);
    m_cbRs232 = new QComboBox(m_pRs232);
    m_cbRs232->setObjectName(QStringLiteral("CBRs232"));
    rs->addRow(QStringLiteral("Port :"), m_cbRs232);

    m_pTcp = new QWidget(this);
    m_pTcp->setObjectName(QStringLiteral("PTcp"));
    auto *tcp = new QFormLayout(m_pTcp);
    m_eTcpAddress = edit(m_pTcp, "ETcpAddress", QStringLiteral("192.168.0.10"));
    m_eTcpPort = edit(m_pTcp, "ETcpPort", QStringLiteral("10500"));
    tcp->addRow(QStringLiteral("Remote Address :"), m_eTcpAddress);
    tcp->addRow(QStringLiteral("Remote Port :"), m_eTcpPort);

    m_pUdp = new QWidget(this);
    m_pUdp->setObjectName(QStringLiteral("PUdp"));
    auto *udp = new QFormLayout(m_pUdp);
    m_eUdpRemoteAddress = edit(m_pUdp, "EUdpRemoteAddress", QStringLiteral("192.168.0.10"));
    m_eUdpRemotePort = edit(m_pUdp, "EUdpRemotePort", QStringLiteral("10500"));
    m_eUdpLocalPort = edit(m_pUdp, "EUdpLocalPort", QStringLiteral("10500"));
    udp->addRow(QStringLiteral("Remote Address :"), m_eUdpRemoteAddress);
    udp->addRow(QStringLiteral("Remote Port :"), m_eUdpRemotePort);
    udp->addRow(QStringLiteral("Local Port :"), m_eUdpLocalPort);

    // The TCP address edit leads: what is typed there is also the UDP address.
    connect(m_eTcpAddress, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Typing in the TCP address updates m_remoteAddress at once. The UDP address edit has no
        // such link back and is only read when OK is pressed.
        m_remoteAddress = text;
        m_eUdpRemoteAddress->setText(text);
    });

    auto *panels = new QWidget(this);
    auto *stack = new QVBoxLayout(panels);
    stack->setContentsMargins(0, 0, 0, 0);
    // The three panels share one plain vertical layout, and only their visibility decides which
    // one shows. The minimum height keeps at least 110 pixels for them even when NONE hides all
    // three.
    for (QWidget *p : {m_pRs232, m_pTcp, m_pUdp})
        stack->addWidget(p);
    panels->setMinimumHeight(110);

    QHBoxLayout *buttons =
        okCancelRow(this, &TConTypeCfgForm::BOkClick, &TConTypeCfgForm::BCancelClick);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(panels);
    layout->addStretch();
    layout->addLayout(buttons);
    // Matches the NONE radio checked earlier with its signal blocked.
    showPanelOf(CON_NONE);
}

void TConTypeCfgForm::showPanelOf(tConnectionType kind)
{
    // Each panel is visible only for its own kind, so CON_NONE hides all three.
    m_pRs232->setVisible(kind == CON_RS232);
    m_pTcp->setVisible(kind == CON_TCP);
    m_pUdp->setVisible(kind == CON_UDP);
}

void TConTypeCfgForm::setChosenConType(tConnectionType kind)
{
    m_conType = kind;
    // All four radios are blocked, so neither checking one nor the automatic uncheck of the
    // previous one runs a toggle handler; m_conType and the panel are set directly instead.
    const QSignalBlocker blockNone(m_rbNone);
    const QSignalBlocker blockRs232(m_rbRs232);
    const QSignalBlocker blockUdp(m_rbUdp);
    const QSignalBlocker blockTcp(m_rbTcp);
    switch (kind) {
    case CON_NONE:
        m_rbNone->setChecked(true);
        break;
    case CON_RS232:
        m_rbRs232->setChecked(true);
        break;
    case CON_UDP:
        m_rbUdp->setChecked(true);
        break;
    case CON_TCP:
        m_rbTcp->setChecked(true);
        break;
    }
    showPanelOf(kind);
}

void TConTypeCfgForm::setChosenRemoteAddress(const QString &address)
{
    m_remoteAddress = address;
    // Setting the TCP edit also fires its textChanged link, which writes the same text into the
    // UDP edit and the member again.
    m_eTcpAddress->setText(address);
    m_eUdpRemoteAddress->setText(address);
}

void TConTypeCfgForm::setChosenRemotePort(int port)
{
    // TCP and UDP share one remote port member, so both edits show it.
    m_remotePort = port;
    m_eTcpPort->setText(QString::number(port));
    m_eUdpRemotePort->setText(QString::number(port));
}

void TConTypeCfgForm::setChosenLocalPort(int port)
{
    m_localPort = port;
    // Only the UDP panel has a local port.
    m_eUdpLocalPort->setText(QString::number(port));
}

void TConTypeCfgForm::ClearPorts()
{
    // m_ports mirrors the combo box entry for entry, so an index found in the list is also the
    // right index in the box.
    m_ports.clear();
    m_cbRs232->clear();
}

void TConTypeCfgForm::AddPort(const QString &name)
{
    m_ports << name;
    m_cbRs232->addItem(name);
}

void TConTypeCfgForm::SelectPort(const QString &name)
{
    // The lookup uses SerialTransport::systemName of the name, but m_port keeps the name as given.
    // With two ports listed and an unknown name, index 0 is selected and m_port becomes the first
    // listed name. With no ports at all, m_port is cleared and the box is left as it is.
    const int found = int(m_ports.indexOf(SerialTransport::systemName(name)));
    if (found >= 0) {
        m_cbRs232->setCurrentIndex(found);
        m_port = name;
    } else if (m_ports.isEmpty()) {
        m_port.clear();
    } else {
        m_cbRs232->setCurrentIndex(0);
        m_port = m_ports.first();
    }
}

std::optional<int> TConTypeCfgForm::parsePort(const QString &text)
{
    bool ok = false;
    // Spaces around the text are ignored, and any non-integer or value outside 0..65535 yields no
    // port: " 8080 " gives 8080, while "70000" and "80a" give none.
    const int port = text.trimmed().toInt(&ok);
    if (!ok || port < 0 || port > 65535)
        return std::nullopt;
    return port;
}

bool TConTypeCfgForm::ValidateInput()
{
    static const QString remotePortMessage =
        QStringLiteral("Remote Port must be an integer between 0 and 65535.");
    switch (m_conType) {
    case CON_RS232: {
        // The port comes from the box's text, so an empty port list leads to the error.
        const QString selected = m_cbRs232->currentText();
        if (selected.isEmpty()) {
            Prompts::instance().error(this, QStringLiteral("Serial Port not valid"));
            return false;
        }
        SelectPort(selected);
        return true;
    }
    case CON_UDP: {
        // The address is taken unchecked; only the ports are validated.
        m_remoteAddress = m_eUdpRemoteAddress->text();
        bool ok = true;
        // Both ports are checked even when the first fails, so each bad field shows its own error,
        // and a valid port is stored even when the other one fails.
        if (const auto port = parsePort(m_eUdpRemotePort->text())) {
            m_remotePort = *port;
        } else {
            Prompts::instance().error(this, remotePortMessage);
            ok = false;
        }
        if (const auto port = parsePort(m_eUdpLocalPort->text())) {
            m_localPort = *port;
        } else {
            Prompts::instance().error(
                this, QStringLiteral("Local Port must be an integer between 0 and 65535."));
            ok = false;
        }
        return ok;
    }
    case CON_TCP: {
        // For TCP, the address is stored before the port is checked; a bad port stops the method
        // at the first error.
        m_remoteAddress = m_eTcpAddress->text();
        const auto port = parsePort(m_eTcpPort->text());
        if (!port) {
            Prompts::instance().error(this, remotePortMessage);
            return false;
        }
        m_remotePort = *port;
        return true;
    }
    case CON_NONE:
        // NONE needs no input and always passes.
        break;
    }
    return true;
}

void TConTypeCfgForm::BOkClick()
{
    if (!ValidateInput())
        return; // the dialog stays open
    // m_accepted is true only after validation has passed; cancelling sets it false.
    m_accepted = true;
    accept();
}

void TConTypeCfgForm::BCancelClick()
{
    m_accepted = false;
    reject();
}
