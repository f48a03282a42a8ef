#pragma once

#include <QDialog>

class QLineEdit;

// "Server Settings": the port of the play panel's remote server. The panel sets the current
// port, shows the dialog through Prompts::exec and, when it was accepted, applies Port().
class TRemoteSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TRemoteSettingsDlg(QWidget *parent = nullptr);

    // The port shown in the edit, and after an accepted OK the port that was entered.
    int Port() const { return m_port; }
    void setPort(int port);
    bool Accepted() const { return m_accepted; }

    // Takes the edit's text when it is a port number; otherwise says so in an error box.
    bool ValidateInput();

    // Dialog buttons, for the panel and for tests.
    void BOkClick();
    void BCancelClick();

    // Cancel, Escape and the close box all end here.
    void reject() override;

private:
    QLineEdit *m_eTcpSrvPort;
    int m_port = 15000;
    bool m_accepted = false;
};
