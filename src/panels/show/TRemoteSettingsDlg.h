#pragma once

#include <QDialog>

#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;

// "Server Settings": the ports of the play panel's remote servers, TCP, OSC and web, and the
// addresses they listen on. The panel sets the current values, shows the dialog through
// Prompts::exec and, when it was accepted, applies Port(), OscPort(), WebPort() and the three
// bind addresses.
//
// Each address has a menu of this computer's own addresses beside it, and a loopback address
// is explained under it: the server is then reachable from this computer only.
class TRemoteSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TRemoteSettingsDlg(QWidget *parent = nullptr);

    // The port shown in the edit, and after an accepted OK the port that was entered.
    int Port() const { return m_port; }
    void setPort(int port);
    int OscPort() const { return m_oscPort; }
    void setOscPort(int port);
    int WebPort() const { return m_webPort; }
    void setWebPort(int port);
    // The address the web server listens on: an IP address ("0.0.0.0" for every address).
    QString WebBind() const { return m_webBind; }
    void setWebBind(const QString &address);
    QString TcpBind() const { return m_tcpBind; }
    void setTcpBind(const QString &address);
    QString OscBind() const { return m_oscBind; }
    void setOscBind(const QString &address);
    // The addresses the menus offer; by default every address of this computer ("0.0.0.0",
    // "127.0.0.1", then the IPv4 addresses of its networks).
    void setMachineAddresses(const QStringList &addresses) { m_addresses = addresses; }
    static QStringList machineAddresses();
    // The page's address with its token, for the operator to copy or scan (shown as a QR code
    // too); empty before a token exists.
    void setWebAddress(const QString &address);
    // "New Token": the panel makes a new token, taken if the dialog ends with OK, and answers
    // with the address that holds it.
    std::function<QString()> OnNewToken;
    // The page's address with the optional stop-only token; empty when there is none.
    void setWebStopAddress(const QString &address);
    // "New Stop Token" / "No Stop Token": the panel makes a new stop-only token (answering with
    // its address) or forgets it, taken if the dialog ends with OK.
    std::function<QString()> OnNewStopToken;
    std::function<void()> OnNoStopToken;
    // Origins besides the page's own from which a WebSocket is accepted, for integrations; the
    // edit shows them separated by commas, and OK takes them when every one is an origin.
    QStringList WebOrigins() const { return m_webOrigins; }
    void setWebOrigins(const QStringList &origins);
    // An origin as a browser sends it: scheme://host[:port], nothing else.
    static bool isOrigin(const QString &text);
    bool Accepted() const { return m_accepted; }

    // Takes the edits' texts when they are port numbers; otherwise says so in an error box.
    bool ValidateInput();

    // Dialog buttons, for the panel and for tests.
    void BOkClick();
    void BCancelClick();

    // Cancel, Escape and the close box all end here.
    void reject() override;

private:
    // The row of an address: the edit, the menu of this computer's addresses and the note shown
    // for a loopback address.
    QLineEdit *addBindRow(class QFormLayout *form, const QString &name, const QString &value);

    QLineEdit *m_eTcpSrvPort;
    QLineEdit *m_eTcpBind;
    QLineEdit *m_eOscBind;
    QLineEdit *m_eOscSrvPort;
    QLineEdit *m_eWebSrvPort;
    QLineEdit *m_eWebBind;
    QLineEdit *m_eWebAddress;
    QLineEdit *m_eWebStopAddress;
    QLineEdit *m_eWebOrigins;
    QLabel *m_webQr;
    int m_port = 15000;
    int m_oscPort = 9000;
    int m_webPort = 8080;
    QString m_webBind = QStringLiteral("127.0.0.1");
    QString m_tcpBind = QStringLiteral("0.0.0.0");
    QString m_oscBind = QStringLiteral("127.0.0.1");
    QStringList m_addresses;
    QStringList m_webOrigins;
    bool m_accepted = false;
};
