#include "ScriptedPrompts.h"
#include "panels/show/TRemoteSettingsDlg.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class tst_TRemoteSettingsDlg : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void unchangedOkKeepsTheShownPort();
    void okValidatesThePort_data();
    void okValidatesThePort();
    void cancelChangesNothing();
};

namespace {
QLineEdit *portEdit(TRemoteSettingsDlg &dialog, const QString &name = QStringLiteral("ETcpSrvPort"))
{
    return dialog.findChild<QLineEdit *>(name);
}
void click(TRemoteSettingsDlg &dialog, const char *button)
{
    auto *b = dialog.findChild<QPushButton *>(QLatin1String(button));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}
} // namespace

void tst_TRemoteSettingsDlg::unchangedOkKeepsTheShownPort()
{
    ScriptedPrompts prompts;
    TRemoteSettingsDlg dialog;
    QCOMPARE(dialog.windowTitle(), u"Server Settings");
    QVERIFY(dialog.findChild<QGroupBox *>());
    QCOMPARE(dialog.findChild<QGroupBox *>()->title(), u"Tcp Server");
    QVERIFY(portEdit(dialog));
    QCOMPARE(portEdit(dialog)->text(), u"15000");

    dialog.setPort(16001);
    dialog.show();
    click(dialog, "BOk");
    QVERIFY(dialog.Accepted());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Port(), 16001);
    QVERIFY(prompts.errors.isEmpty());
}

void tst_TRemoteSettingsDlg::okValidatesThePort_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("port"); // -1: refused
    QTest::addColumn<QString>("edit");

    QTest::newRow("above the range")
        << QStringLiteral("70000") << -1 << QStringLiteral("ETcpSrvPort");
    QTest::newRow("not a number") << QStringLiteral("abc") << -1 << QStringLiteral("ETcpSrvPort");
    QTest::newRow("negative") << QStringLiteral("-1") << -1 << QStringLiteral("ETcpSrvPort");
    QTest::newRow("empty") << QString() << -1 << QStringLiteral("ETcpSrvPort");
    QTest::newRow("fraction") << QStringLiteral("150.5") << -1 << QStringLiteral("ETcpSrvPort");
    QTest::newRow("lowest") << QStringLiteral("0") << 0 << QStringLiteral("ETcpSrvPort");
    QTest::newRow("highest") << QStringLiteral("65535") << 65535 << QStringLiteral("ETcpSrvPort");
    QTest::newRow("blanks around")
        << QStringLiteral(" 15002 ") << 15002 << QStringLiteral("ETcpSrvPort");
    QTest::newRow("OSC not a number")
        << QStringLiteral("x9000") << -1 << QStringLiteral("EOscSrvPort");
    QTest::newRow("OSC above the range")
        << QStringLiteral("65536") << -1 << QStringLiteral("EOscSrvPort");
    QTest::newRow("OSC highest") << QStringLiteral("65535") << 65535
                                 << QStringLiteral("EOscSrvPort");
}

void tst_TRemoteSettingsDlg::okValidatesThePort()
{
    QFETCH(QString, text);
    QFETCH(int, port);
    QFETCH(QString, edit);
    const bool osc = edit == u"EOscSrvPort";
    ScriptedPrompts prompts;
    TRemoteSettingsDlg dialog;
    dialog.show();
    portEdit(dialog, edit)->setText(text);
    click(dialog, "BOk");

    if (port < 0) {
        QCOMPARE(prompts.errors,
                 QStringList{
                     osc ? QStringLiteral("OSC Port must be an integer between 0 and 65535.")
                         : QStringLiteral("Server Port must be an integer between 0 and 65535.")});
        // Still open for another try, with nothing taken.
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.Accepted());
        QCOMPARE(dialog.Port(), 15000);
        QCOMPARE(dialog.OscPort(), 9000);
        portEdit(dialog, edit)->setText(QStringLiteral("15003"));
        click(dialog, "BOk");
        port = 15003;
    }
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.Accepted());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(osc ? dialog.OscPort() : dialog.Port(), port);
}

void tst_TRemoteSettingsDlg::cancelChangesNothing()
{
    ScriptedPrompts prompts;
    TRemoteSettingsDlg dialog;
    dialog.setPort(16001);
    dialog.show();
    portEdit(dialog)->setText(QStringLiteral("abc"));
    click(dialog, "BCancel");
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.Accepted());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.Port(), 16001);
    QVERIFY(prompts.errors.isEmpty());
}

QTEST_MAIN(tst_TRemoteSettingsDlg)
#include "tst_tremotesettingsdlg.moc"
