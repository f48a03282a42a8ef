#pragma once

#include "devices/link/LinkTypes.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;

// "Connection Configuration": how one device slot is reached (none, serial port, TCP or UDP).
// The caller loads the current settings, shows it through Prompts::exec, and on Accepted reads
// the chosen values back.
class TConTypeCfgForm : public QDialog
{
    Q_OBJECT
public:
    explicit TConTypeCfgForm(QWidget *parent = nullptr);

    tConnectionType ChosenConType() const { return m_conType; }
    void setChosenConType(tConnectionType kind);
    QString ChosenPort() const { return m_port; }
    QString ChosenRemoteAddress() const { return m_remoteAddress; }
    void setChosenRemoteAddress(const QString &address);
    int ChosenRemotePort() const { return m_remotePort; }
    void setChosenRemotePort(int port);
    int ChosenLocalPort() const { return m_localPort; }
    void setChosenLocalPort(int port);
    bool Accepted() const { return m_accepted; }
    void clearAccepted() { m_accepted = false; }

    void ClearPorts();
    void AddPort(const QString &name);
    // Selects a port by name (an old "\\.\" prefix is ignored); an unknown name selects the
    // first port of the list.
    void SelectPort(const QString &name);
    QStringList ports() const { return m_ports; }

    // Checks the fields of the chosen kind and takes them; error boxes say what is wrong.
    bool ValidateInput();

    // Dialog buttons, for the panel and for tests.
    void BOkClick();
    void BCancelClick();

private:
    void showPanelOf(tConnectionType kind);
    static std::optional<int> parsePort(const QString &text);

    tConnectionType m_conType = CON_NONE;
    QString m_port;
    QString m_remoteAddress = QStringLiteral("192.168.0.10");
    int m_remotePort = 10500;
    int m_localPort = 10500;
    bool m_accepted = false;
    QStringList m_ports;

    QRadioButton *m_rbNone;
    QRadioButton *m_rbRs232;
    QRadioButton *m_rbTcp;
    QRadioButton *m_rbUdp;
    QWidget *m_pRs232;
    QWidget *m_pTcp;
    QWidget *m_pUdp;
    QComboBox *m_cbRs232;
    QLineEdit *m_eTcpAddress;
    QLineEdit *m_eTcpPort;
    QLineEdit *m_eUdpRemoteAddress;
    QLineEdit *m_eUdpRemotePort;
    QLineEdit *m_eUdpLocalPort;
};
