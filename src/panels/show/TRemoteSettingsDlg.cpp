#include "TRemoteSettingsDlg.h"

#include "ui/DialogButtons.h"
#include "ui/Prompts.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TRemoteSettingsDlg::TRemoteSettingsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RemoteSettingsDlg"));
    setWindowTitle(QStringLiteral("Server Settings"));

    auto *group = new QGroupBox(QStringLiteral("Tcp Server"), this);
    auto *form = new QFormLayout(group);
    m_eTcpSrvPort = new QLineEdit(QString::number(m_port), group);
    m_eTcpSrvPort->setObjectName(QStringLiteral("ETcpSrvPort"));
    form->addRow(QStringLiteral("Server Port :"), m_eTcpSrvPort);

    auto *oscGroup = new QGroupBox(QStringLiteral("OSC Server"), this);
    auto *oscForm = new QFormLayout(oscGroup);
    m_eOscSrvPort = new QLineEdit(QString::number(m_oscPort), oscGroup);
    m_eOscSrvPort->setObjectName(QStringLiteral("EOscSrvPort"));
    oscForm->addRow(QStringLiteral("OSC Port :"), m_eOscSrvPort);
    // The two port edits line up although their captions differ in length.
    QWidget *labels[] = {form->labelForField(m_eTcpSrvPort), oscForm->labelForField(m_eOscSrvPort)};
    const int labelWidth = qMax(labels[0]->sizeHint().width(), labels[1]->sizeHint().width());
    for (QWidget *label : labels)
        label->setMinimumWidth(labelWidth);

    QHBoxLayout *buttons =
        okCancelRow(this, &TRemoteSettingsDlg::BOkClick, &TRemoteSettingsDlg::BCancelClick);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(oscGroup);
    layout->addStretch();
    layout->addLayout(buttons);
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

bool TRemoteSettingsDlg::ValidateInput()
{
    auto portIn = [](const QLineEdit *edit) {
        bool ok = false;
        const int port = edit->text().trimmed().toInt(&ok);
        return ok && port >= 0 && port <= 65535 ? port : -1;
    };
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
    m_port = port;
    m_oscPort = oscPort;
    return true;
}

void TRemoteSettingsDlg::BOkClick()
{
    // A refused port leaves the dialog open for another try.
    if (!ValidateInput())
        return;
    m_accepted = true;
    accept();
}

void TRemoteSettingsDlg::BCancelClick()
{
    reject();
}

void TRemoteSettingsDlg::reject()
{
    m_accepted = false;
    QDialog::reject();
}
