#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;

// "Server Settings": the ports of the play panel's remote servers, TCP, OSC and web, and the
// web server's address. The panel sets the current values, shows the dialog through
// Prompts::exec and, when it was accepted, applies Port(), OscPort(), WebPort() and WebBind().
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
    bool Accepted() const { return m_accepted; }

    // Takes the edits' texts when they are port numbers; otherwise says so in an error box.
    bool ValidateInput();

    // Dialog buttons, for the panel and for tests.
    void BOkClick();
    void BCancelClick();

    // Cancel, Escape and the close box all end here.
    void reject() override;

private:
    QLineEdit *m_eTcpSrvPort;
    QLineEdit *m_eOscSrvPort;
    QLineEdit *m_eWebSrvPort;
    QLineEdit *m_eWebBind;
    QLineEdit *m_eWebAddress;
    QLineEdit *m_eWebStopAddress;
    QLabel *m_webQr;
    int m_port = 15000;
    int m_oscPort = 9000;
    int m_webPort = 8080;
    QString m_webBind = QStringLiteral("127.0.0.1");
    bool m_accepted = false;
};
