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
QLineEdit *portEdit(TRemoteSettingsDlg &dialog)
{
    return dialog.findChild<QLineEdit *>(QStringLiteral("ETcpSrvPort"));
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

    QTest::newRow("above the range") << QStringLiteral("70000") << -1;
    QTest::newRow("not a number") << QStringLiteral("abc") << -1;
    QTest::newRow("negative") << QStringLiteral("-1") << -1;
    QTest::newRow("empty") << QString() << -1;
    QTest::newRow("fraction") << QStringLiteral("150.5") << -1;
    QTest::newRow("lowest") << QStringLiteral("0") << 0;
    QTest::newRow("highest") << QStringLiteral("65535") << 65535;
    QTest::newRow("blanks around") << QStringLiteral(" 15002 ") << 15002;
}

void tst_TRemoteSettingsDlg::okValidatesThePort()
{
    QFETCH(QString, text);
    QFETCH(int, port);
    ScriptedPrompts prompts;
    TRemoteSettingsDlg dialog;
    dialog.show();
    portEdit(dialog)->setText(text);
    click(dialog, "BOk");

    if (port < 0) {
        QCOMPARE(prompts.errors, QStringList{QStringLiteral(
                                     "Server Port must be an integer between 0 and 65535.")});
        // Still open for another try, with nothing taken.
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.Accepted());
        QCOMPARE(dialog.Port(), 15000);
        portEdit(dialog)->setText(QStringLiteral("15003"));
        click(dialog, "BOk");
        port = 15003;
    }
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.Accepted());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Port(), port);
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
