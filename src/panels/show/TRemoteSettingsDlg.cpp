/*
 * Edits the settings of the three remote servers (TCP, OSC and web): a port and a bind address
 * each, plus the web page address with its QR code, a stop-only address and the allowed origins.
 * The caller fills the dialog through the setters, which update both the stored value and its
 * edit. ValidateInput parses every edit and copies the results into the members only when all of
 * them pass. OK runs that check before accepting, and every rejection clears m_accepted. The token
 * buttons call the optional OnNewToken, OnNewStopToken and OnNoStopToken callbacks and show what
 * they return.
 */
#include "TRemoteSettingsDlg.h"

#include "ui/DialogButtons.h"
#include "ui/Prompts.h"
#include "ui/QrCode.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkInterface>
#include <QToolButton>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

TRemoteSettingsDlg::TRemoteSettingsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RemoteSettingsDlg"));
    setWindowTitle(QStringLiteral("Server Settings"));

    auto *group = new QGroupBox(QStringLiteral("Tcp Server"), this);
    auto *form = new QFormLayout(group);
    // The edits start from the member values, so these defaults show until a setter replaces them.
    m_eTcpSrvPort = new QLineEdit(QString::number(m_port), group);
    m_eTcpSrvPort->setObjectName(QStringLiteral("ETcpSrvPort"));
    form->addRow(QStringLiteral("Server Port :"), m_eTcpSrvPort);
    m_eTcpBind = addBindRow(form, QStringLiteral("ETcpBind"), m_tcpBind);

    auto *oscGroup = new QGroupBox(QStringLiteral("OSC Server"), this);
    auto *oscForm = new QFormLayout(oscGroup);
    m_eOscSrvPort = new QLineEdit(QString::number(m_oscPort), oscGroup);
    m_eOscSrvPort->setObjectName(QStringLiteral("EOscSrvPort"));
    oscForm->addRow(QStringLiteral("OSC Port :"), m_eOscSrvPort);
    m_eOscBind = addBindRow(oscForm, QStringLiteral("EOscBind"), m_oscBind);
    auto *webGroup = new QGroupBox(QStringLiteral("Web Server"), this);
    auto *webForm = new QFormLayout(webGroup);
    m_eWebSrvPort = new QLineEdit(QString::number(m_webPort), webGroup);
    m_eWebSrvPort->setObjectName(QStringLiteral("EWebSrvPort"));
    webForm->addRow(QStringLiteral("Web Port :"), m_eWebSrvPort);
    m_eWebBind = addBindRow(webForm, QStringLiteral("EWebBind"), m_webBind);
    m_eWebAddress = new QLineEdit(webGroup);
    m_eWebAddress->setObjectName(QStringLiteral("EWebAddress"));
    m_eWebAddress->setReadOnly(true);
    // Wide enough for about 64 average characters, so a long page address stays readable.
    m_eWebAddress->setMinimumWidth(m_eWebAddress->fontMetrics().averageCharWidth() * 64);
    webForm->addRow(QStringLiteral("Page Address :"), m_eWebAddress);
    // The same address for a tablet's camera.
    m_webQr = new QLabel(webGroup);
    m_webQr->setObjectName(QStringLiteral("ImageWebAddress"));
    m_webQr->setAccessibleName(QStringLiteral("Page address as a QR code"));
    // Stays hidden until setWebAddress gets a QR image that is not null.
    m_webQr->hide();
    webForm->addRow(QString(), m_webQr);
    auto *newToken = new QPushButton(QStringLiteral("New Token"), webGroup);
    newToken->setObjectName(QStringLiteral("BNewToken"));
    connect(newToken, &QPushButton::clicked, this, [this] {
        // Without the callback the button does nothing, and the shown address is left as it is.
        if (OnNewToken)
            setWebAddress(OnNewToken());
    });
    webForm->addRow(QString(), newToken);
    // A second token that may only stop the show, for a crew member who must be able to.
    m_eWebStopAddress = new QLineEdit(webGroup);
    m_eWebStopAddress->setObjectName(QStringLiteral("EWebStopAddress"));
    m_eWebStopAddress->setReadOnly(true);
    webForm->addRow(QStringLiteral("Stop-only Address :"), m_eWebStopAddress);
    // Shows the "(no stop-only token)" text from the start.
    setWebStopAddress({});
    auto *stopButtons = new QHBoxLayout;
    auto *newStopToken = new QPushButton(QStringLiteral("New Stop Token"), webGroup);
    newStopToken->setObjectName(QStringLiteral("BNewStopToken"));
    connect(newStopToken, &QPushButton::clicked, this, [this] {
        if (OnNewStopToken)
            setWebStopAddress(OnNewStopToken());
    });
    auto *noStopToken = new QPushButton(QStringLiteral("No Stop Token"), webGroup);
    noStopToken->setObjectName(QStringLiteral("BNoStopToken"));
    connect(noStopToken, &QPushButton::clicked, this, [this] {
        if (OnNoStopToken)
            OnNoStopToken();
        // The field is cleared even when no OnNoStopToken callback is set.
        setWebStopAddress({});
    });
    stopButtons->addWidget(newStopToken);
    stopButtons->addWidget(noStopToken);
    stopButtons->addStretch();
    webForm->addRow(QString(), stopButtons);
    m_eWebOrigins = new QLineEdit(webGroup);
    m_eWebOrigins->setObjectName(QStringLiteral("EWebOrigins"));
    m_eWebOrigins->setPlaceholderText(QStringLiteral("http://tablet.local:8080, ..."));
    m_eWebOrigins->setToolTip(
        QStringLiteral("Pages at these origins may use the web remote too (for integrations), "
                       "separated by commas"));
    webForm->addRow(QStringLiteral("Allowed Origins :"), m_eWebOrigins);

    // The edits line up although their captions differ in length.
    QWidget *labels[] = {form->labelForField(m_eTcpSrvPort),
                         form->labelForField(m_eTcpBind->parentWidget()),
                         oscForm->labelForField(m_eOscSrvPort),
                         oscForm->labelForField(m_eOscBind->parentWidget()),
                         webForm->labelForField(m_eWebSrvPort),
                         webForm->labelForField(m_eWebBind->parentWidget()),
                         webForm->labelForField(m_eWebAddress),
                         webForm->labelForField(m_eWebStopAddress),
                         webForm->labelForField(m_eWebOrigins)};
    // Each group has its own form layout, so the captions line up only through this shared minimum
    // width, taken from the widest size hint. The bind captions are found through the edit's
    // parent widget, because addBindRow makes that row widget the form field.
    int labelWidth = 0;
    for (QWidget *label : labels)
        labelWidth = qMax(labelWidth, label->sizeHint().width());
    for (QWidget *label : labels)
        label->setMinimumWidth(labelWidth);

    // The row's buttons run BOkClick and BCancelClick.
    QHBoxLayout *buttons =
        okCancelRow(this, &TRemoteSettingsDlg::BOkClick, &TRemoteSettingsDlg::BCancelClick);

    // The stretch keeps the OK/Cancel row at the bottom when the dialog is taller than its groups.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(oscGroup);
    layout->addWidget(webGroup);
    layout->addStretch();
    layout->addLayout(buttons);
}

QStringList TRemoteSettingsDlg::machineAddresses()
{
    QStringList addresses{QStringLiteral("0.0.0.0"), QStringLiteral("127.0.0.1")};
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol)
            addresses.append(address.toString());
    }
    return addresses;
}

// Adds a row with the bind edit and an "Addresses" menu button, then a note that shows while the
// text is a loopback address. Returns the edit, whose parent row widget is what the form holds as
// the field.
QLineEdit *TRemoteSettingsDlg::addBindRow(QFormLayout *form, const QString &name,
                                          const QString &value)
{
    auto *row = new QWidget(form->parentWidget());
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *edit = new QLineEdit(value, row);
    edit->setObjectName(name);
    edit->setToolTip(QStringLiteral("127.0.0.1: this computer only; 0.0.0.0: every network"));
    auto *choose = new QToolButton(row);
    choose->setObjectName(name + QStringLiteral("Choose"));
    choose->setText(QStringLiteral("Addresses"));
    choose->setAccessibleName(QStringLiteral("Addresses of this computer"));
    choose->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(choose);
    menu->setObjectName(name + QStringLiteral("Menu"));
    choose->setMenu(menu);
    // Listed when opened, so a network that came up since the dialog was made is there too.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, edit] {
        // Rebuilt on each opening. When m_addresses is empty, the machine's own addresses are
        // listed instead.
        menu->clear();
        for (const QString &address : m_addresses.isEmpty() ? machineAddresses() : m_addresses)
            menu->addAction(address, edit, [edit, address] { edit->setText(address); });
    });
    layout->addWidget(edit, 1);
    layout->addWidget(choose);
    form->addRow(QStringLiteral("Bind Address :"), row);

    auto *note = new QLabel(
        QStringLiteral("Reachable from this computer only: choose an address of the show "
                       "network, or 0.0.0.0 for every network."),
        form->parentWidget());
    note->setObjectName(name + QStringLiteral("Note"));
    note->setWordWrap(true);
    form->addRow(QString(), note);
    const auto showNote = [note](const QString &text) {
        note->setVisible(QHostAddress(text.trimmed()).isLoopback());
    };
    connect(edit, &QLineEdit::textChanged, note, showNote);
    // Run once by hand, because the edit was created with `value` before the connection existed.
    showNote(value);
    return edit;
}

void TRemoteSettingsDlg::setTcpBind(const QString &address)
{
    // The member and the edit are kept in step, so after Cancel the member still holds the value
    // set here.
    m_tcpBind = address;
    m_eTcpBind->setText(address);
}

void TRemoteSettingsDlg::setOscBind(const QString &address)
{
    m_oscBind = address;
    m_eOscBind->setText(address);
}

void TRemoteSettingsDlg::setPort(int port)
{
    m_port = port;
    m_eTcpSrvPort->setText(QString::number(port));
}

void TRemoteSettingsDlg::setOscPort(int port)
{
    m_oscPort = port;
    m_eOscSrvPort->setText(QString::number(port));
}

void TRemoteSettingsDlg::setWebPort(int port)
{
    m_webPort = port;
    m_eWebSrvPort->setText(QString::number(port));
}

void TRemoteSettingsDlg::setWebBind(const QString &address)
{
    m_webBind = address;
    m_eWebBind->setText(address);
}

void TRemoteSettingsDlg::setWebAddress(const QString &address)
{
    // The address itself is not stored; only the edit and the QR image show it.
    m_eWebAddress->setText(address.isEmpty()
                               ? QStringLiteral("(made when the web remote is first enabled)")
                               : address);
    const QImage code = qrCodeImage(address, 4);
    m_webQr->setPixmap(QPixmap::fromImage(code));
    // A null image hides the label, so no empty space is shown beneath the address.
    m_webQr->setVisible(!code.isNull());
}

void TRemoteSettingsDlg::setWebStopAddress(const QString &address)
{
    m_eWebStopAddress->setText(address.isEmpty() ? QStringLiteral("(no stop-only token)") : address);
}

void TRemoteSettingsDlg::setWebOrigins(const QStringList &origins)
{
    m_webOrigins = origins;
    // Joined with ", ", which ValidateInput's separators split back into the same list.
    m_eWebOrigins->setText(origins.join(QStringLiteral(", ")));
}

bool TRemoteSettingsDlg::isOrigin(const QString &text)
{
    // A scheme, a host name, an IPv4 address or a bracketed IPv6 address, and a port: no user,
    // path, query or fragment, not even a closing slash, as the browser's Origin has none.
    static const QRegularExpression origin(QStringLiteral(
        "^[a-z][a-z0-9+.-]*://([a-z0-9_~!$&'()*+;=.-]+|\\[[0-9a-f:.]+\\])(:([0-9]{1,5}))?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = origin.match(text);
    if (!match.hasMatch())
        return false;
    const QString host = match.captured(1);
    // The pattern lets through brackets such as "[:::]", so the text between them must also parse
    // as an address; "[::1]" passes as "::1".
    if (host.startsWith(u'[') && QHostAddress(host.mid(1, host.size() - 2)).isNull())
        return false;
    // With no port group captured, the origin is accepted as it is.
    return !match.hasCaptured(3) || match.captured(3).toInt() <= 65535;
}

bool TRemoteSettingsDlg::ValidateInput()
{
    // Gives -1 for any failure, because valid ports are never negative: " 8080 " gives 8080, while
    // "abc" and "70000" give -1.
    auto portIn = [](const QLineEdit *edit) {
        bool ok = false;
        const int port = edit->text().trimmed().toInt(&ok);
        return ok && port >= 0 && port <= 65535 ? port : -1;
    };
    // The ports are checked in TCP, OSC, web order; the first failure shows its error and returns
    // before any member changes.
    const int port = portIn(m_eTcpSrvPort);
    if (port < 0) {
        Prompts::instance().error(
            this, QStringLiteral("Server Port must be an integer between 0 and 65535."));
        return false;
    }
    const int oscPort = portIn(m_eOscSrvPort);
    if (oscPort < 0) {
        Prompts::instance().error(
            this, QStringLiteral("OSC Port must be an integer between 0 and 65535."));
        return false;
    }
    const int webPort = portIn(m_eWebSrvPort);
    if (webPort < 0) {
        Prompts::instance().error(
            this, QStringLiteral("Web Port must be an integer between 0 and 65535."));
        return false;
    }
    QString binds[3];
    const QLineEdit *bindEdits[] = {m_eTcpBind, m_eOscBind, m_eWebBind};
    for (int i = 0; i < 3; ++i) {
        binds[i] = bindEdits[i]->text().trimmed();
        // Empty text or a host name such as "localhost" makes a null address and is refused, so
        // each bind must be a literal IP.
        if (QHostAddress(binds[i]).isNull()) {
            Prompts::instance().error(
                this, QStringLiteral("Bind Address must be an IP address, such as 127.0.0.1 or "
                                     "0.0.0.0: \"%1\" is not.")
                          .arg(binds[i]));
            return false;
        }
    }
    // Commas and whitespace both separate, and empty parts are skipped, so "a,, b" gives two
    // origins and an empty field gives an empty list.
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    const QStringList origins =
        m_eWebOrigins->text().split(separators, Qt::SkipEmptyParts);
    for (const QString &origin : origins) {
        if (!isOrigin(origin)) {
            Prompts::instance().error(
                this, QStringLiteral("Allowed Origins must be origins such as "
                                     "http://tablet.local:8080 (scheme://host[:port], nothing "
                                     "else), separated by commas: \"%1\" is not.")
                          .arg(origin));
            return false;
        }
    }
    // The members are written only here, after every check has passed, so a refused entry leaves
    // the previous settings intact.
    m_port = port;
    m_webOrigins = origins;
    m_oscPort = oscPort;
    m_webPort = webPort;
    m_tcpBind = binds[0];
    m_oscBind = binds[1];
    m_webBind = binds[2];
    return true;
}

void TRemoteSettingsDlg::BOkClick()
{
    // A refused port leaves the dialog open for another try.
    if (!ValidateInput())
        return;
    // Set only here; reject clears it on every other way of closing.
    m_accepted = true;
    accept();
}

void TRemoteSettingsDlg::BCancelClick()
{
    reject();
}

void TRemoteSettingsDlg::reject()
{
    // QDialog's reject also runs for Escape and the close button, so these leave m_accepted false
    // too.
    m_accepted = false;
    QDialog::reject();
}
