#pragma once

#include <QDialog>

class QLineEdit;

// "Server Settings": the ports of the play panel's remote servers, TCP and OSC. The panel sets
// the current ports, shows the dialog through Prompts::exec and, when it was accepted, applies
// Port() and OscPort().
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
    int m_port = 15000;
    int m_oscPort = 9000;
    bool m_accepted = false;
};
