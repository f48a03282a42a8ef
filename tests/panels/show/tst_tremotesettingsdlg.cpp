/*
 * Exercises TRemoteSettingsDlg through its child widgets, found by object name, and through its
 * accessors, while ScriptedPrompts collects the error prompts in its errors list for comparison.
 * Each test builds a fresh dialog, shows it where clicks and visibility matter, edits fields, then
 * clicks BOk or BCancel and checks visibility, Accepted(), result() and the stored values.
 * Data-driven tests run port texts, bind edits and origin lists through one body each. A refused
 * OK is expected to keep the dialog open with the earlier values, so those rows go on from that
 * state with a second try or a cancel.
 */
#include "ScriptedPrompts.h"
#include "panels/show/TRemoteSettingsDlg.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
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
    void pageAddressShowsAsQrCode();
    void bindAddresses_data();
    void bindAddresses();
    void allowedOrigins_data();
    void allowedOrigins();
};

namespace {
// Returns null when no QLineEdit has that name, so callers other than the first test dereference
// it unchecked.
QLineEdit *portEdit(TRemoteSettingsDlg &dialog, const QString &name = QStringLiteral("ETcpSrvPort"))
{
    return dialog.findChild<QLineEdit *>(name);
}
// A failing QVERIFY here only returns from this helper; the calling test keeps running, but the
// failure is already recorded.
void click(TRemoteSettingsDlg &dialog, const char *button)
{
    auto *b = dialog.findChild<QPushButton *>(QLatin1String(button));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}
} // namespace

// The edit starts at 15000, then setPort(16001) runs before show; an untouched OK must keep 16001,
// so the set value has to reach the shown edit or survive validation.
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
    // The edit column picks the field under test, so one body covers both the TCP and OSC ports.
    QTest::addColumn<int>("port"); // -1: refused
    QTest::addColumn<QString>("edit");

    // The accepted range is 0 to 65535 inclusive; the rows probe both ends and one step past each.
    QTest::newRow("above the range")
        << QStringLiteral("70000") << -1 << QStringLiteral("ETcpSrvPort");
    QTest::newRow("not a number") << QStringLiteral("abc") << -1 << QStringLiteral("ETcpSrvPort");
    QTest::newRow("negative") << QStringLiteral("-1") << -1 << QStringLiteral("ETcpSrvPort");
    QTest::newRow("empty") << QString() << -1 << QStringLiteral("ETcpSrvPort");
    QTest::newRow("fraction") << QStringLiteral("150.5") << -1 << QStringLiteral("ETcpSrvPort");
    QTest::newRow("lowest") << QStringLiteral("0") << 0 << QStringLiteral("ETcpSrvPort");
    QTest::newRow("highest") << QStringLiteral("65535") << 65535 << QStringLiteral("ETcpSrvPort");
    // Surrounding blanks are expected to be trimmed: " 15002 " is taken as 15002, while an empty
    // text is refused.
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
    // Chooses both the expected message and the accessor read back at the end.
    const bool osc = edit == u"EOscSrvPort";
    ScriptedPrompts prompts;
    TRemoteSettingsDlg dialog;
    dialog.show();
    portEdit(dialog, edit)->setText(text);
    click(dialog, "BOk");

    // A refused row expects exactly one prompt, and both ports keep their defaults (15000 and
    // 9000), including the field not edited.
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
        // Retrying in the same field turns the row into an accepted one: for "OSC not a number",
        // OscPort() must end as 15003, checked by the shared lines below.
        portEdit(dialog, edit)->setText(QStringLiteral("15003"));
        click(dialog, "BOk");
        port = 15003;
    }
    // Accepted rows reach here after one click, refused rows after the retry.
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.Accepted());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(osc ? dialog.OscPort() : dialog.Port(), port);
}

// "abc" would be refused on OK, but Cancel must neither validate it nor raise a prompt, and Port()
// keeps 16001.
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

// A finder pattern of a QR code: a dark 7x7 ring, a light ring, a dark 3x3 centre, read one
// module (`scale` pixels) at a time from the top left module (x, y).
static bool finderAt(const QImage &image, int x, int y, int scale)
{
    // ring is the module's Chebyshev distance from the centre module (3,3): rings 0 and 1 form the
    // dark 3x3, ring 2 is light and ring 3 is the dark border. For example, dx=1, dy=5 gives
    // max(2,2)=2, so that module must be light.
    for (int dy = 0; dy < 7; ++dy) {
        for (int dx = 0; dx < 7; ++dx) {
            const int ring = qMax(qAbs(dx - 3), qAbs(dy - 3));
            const bool dark = ring != 2;
            // Samples the centre pixel of each module, so a slightly blurred edge between modules
            // cannot flip the reading.
            const QPoint pixel((x + dx) * scale + scale / 2, (y + dy) * scale + scale / 2);
            if ((qGray(image.pixel(pixel)) < 128) != dark)
                return false;
        }
    }
    return true;
}

// The address with the token is shown as a QR code as well, for a tablet's camera: a square
// symbol with its three finder patterns inside the quiet zone, another one for another
// token, and none before there is an address.
void tst_TRemoteSettingsDlg::pageAddressShowsAsQrCode()
{
    // Uses isHidden rather than isVisible, so the label's state can be checked without showing the
    // dialog.
    TRemoteSettingsDlg dialog;
    auto *code = dialog.findChild<QLabel *>(QStringLiteral("ImageWebAddress"));
    QVERIFY(code);
    // An empty address must hide the code entirely.
    dialog.setWebAddress(QString());
    QVERIFY(code->isHidden());

    const QString address = QStringLiteral("http://192.168.1.20:8080/?token=Zk3v0Q");
    dialog.setWebAddress(address);
    QVERIFY(!code->isHidden());
    const QImage image = code->pixmap().toImage();
    QCOMPARE(image.width(), image.height());
    // Four pixels per module and a four-module quiet zone on each side; a 116-pixel image gives
    // 116/4 - 8 = 21 modules.
    constexpr int Scale = 4, Quiet = 4;
    const int modules = image.width() / Scale - 2 * Quiet;
    // Size 17 + 4v for version v, so a 21-module symbol passes as version 1 and a 23-module one
    // fails.
    QCOMPARE((modules - 17) % 4, 0); // a QR version's size: 21, 25, 29...
    QVERIFY(finderAt(image, Quiet, Quiet, Scale));
    // The top-right finder starts at column modules-7 and the bottom-left one at row modules-7.
    QVERIFY(finderAt(image, Quiet + modules - 7, Quiet, Scale));
    QVERIFY(finderAt(image, Quiet, Quiet + modules - 7, Scale));
    // The bottom-right corner has no finder, so an image reading as a finder there is not a proper
    // QR layout.
    QVERIFY(!finderAt(image, Quiet + modules - 7, Quiet + modules - 7, Scale));
    // Row 1 lies inside the first 16 pixels, which are all quiet zone.
    for (int x = 0; x < image.width(); ++x) // the quiet zone is light
        QVERIFY(qGray(image.pixel(x, 1)) >= 128);

    dialog.setWebAddress(QStringLiteral("http://192.168.1.20:8080/?token=Y9aQp2"));
    // A different token must yield a different image, not a cached one.
    QVERIFY(code->pixmap().toImage() != image);
}

// Each server's address: a loopback one is explained (this computer only), and the menu beside
// it offers this computer's own addresses, which the edit takes.
void tst_TRemoteSettingsDlg::bindAddresses_data()
{
    // The edit name also prefixes the object names of its note label ("Note") and address menu
    // ("Menu").
    QTest::addColumn<QString>("edit");
    QTest::newRow("tcp") << "ETcpBind";
    QTest::newRow("osc") << "EOscBind";
    QTest::newRow("web") << "EWebBind";
}

void tst_TRemoteSettingsDlg::bindAddresses()
{
    QFETCH(QString, edit);
    ScriptedPrompts prompts;
    TRemoteSettingsDlg dialog;
    // The menu is expected to offer these addresses in this order, and each bind starts on
    // loopback so every row's note begins visible.
    dialog.setMachineAddresses({"0.0.0.0", "127.0.0.1", "192.0.2.10"});
    dialog.setTcpBind("127.0.0.1");
    dialog.setOscBind("127.0.0.1");
    dialog.setWebBind("127.0.0.1");
    dialog.show();
    auto *address = dialog.findChild<QLineEdit *>(edit);
    auto *note = dialog.findChild<QLabel *>(edit + "Note");
    QVERIFY(address && note);
    QVERIFY(note->isVisible());
    QVERIFY(note->text().contains(u"this computer only"));

    auto *menu = dialog.findChild<QMenu *>(edit + "Menu");
    QVERIFY(menu);
    // Emitting aboutToShow directly fills the menu without popping it up; the test expects the
    // actions to be built at that moment.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    QStringList offered;
    for (QAction *action : menu->actions())
        offered << action->text();
    QCOMPARE(offered, QStringList({"0.0.0.0", "127.0.0.1", "192.0.2.10"}));
    // The third action must write its address into the edit, and a non-loopback address hides the
    // note.
    menu->actions().at(2)->trigger();
    QCOMPARE(address->text(), u"192.0.2.10");
    QVERIFY(!note->isVisible());
    address->setText("::1");
    QVERIFY(note->isVisible());
    address->setText("0.0.0.0");
    QVERIFY(!note->isVisible());

    click(dialog, "BOk");
    QVERIFY(dialog.Accepted());
    // Reads the accessor that matches the row's edit.
    const QString chosen = edit == u"ETcpBind"   ? dialog.TcpBind()
                           : edit == u"EOscBind" ? dialog.OscBind()
                                                 : dialog.WebBind();
    QCOMPARE(chosen, u"0.0.0.0");
    QVERIFY(prompts.errors.isEmpty());
}

// The operator's extra origins: taken with OK when every entry is an origin and nothing else,
// otherwise refused with the first entry that is not, the dialog staying open; Cancel keeps
// the list shown first.
void tst_TRemoteSettingsDlg::allowedOrigins_data()
{
    QTest::addColumn<QString>("text");
    // Accepted rows leave refused empty; refused rows expect nothing taken.
    QTest::addColumn<QStringList>("taken"); // empty with `refused`
    QTest::addColumn<QString>("refused");

    QTest::newRow("none") << QString() << QStringList() << QString();
    // Blanks and bare commas yield an empty list, which is accepted rather than refused.
    QTest::newRow("blanks only") << QStringLiteral("  ,  ") << QStringList() << QString();
    QTest::newRow("one with port")
        << QStringLiteral("http://tablet.local:8080")
        << QStringList{"http://tablet.local:8080"} << QString();
    // Entries are split on commas and trimmed, and a bracketed IPv6 host with a port is kept as
    // written.
    QTest::newRow("commas and blanks")
        << QStringLiteral(" http://10.0.0.5:8000 ,https://panel.example,  http://[::1]:9000")
        << QStringList{"http://10.0.0.5:8000", "https://panel.example", "http://[::1]:9000"}
        << QString();
    QTest::newRow("a path") << QStringLiteral("http://tablet.local:8080/remote") << QStringList()
                            << QStringLiteral("http://tablet.local:8080/remote");
    QTest::newRow("a trailing slash") << QStringLiteral("http://tablet.local/") << QStringList()
                                      << QStringLiteral("http://tablet.local/");
    // The first entry is valid, so the message must name the first bad one, here the second.
    QTest::newRow("no scheme") << QStringLiteral("http://a.local, tablet.local:8080")
                               << QStringList() << QStringLiteral("tablet.local:8080");
    QTest::newRow("a query") << QStringLiteral("http://a.local?x=1") << QStringList()
                             << QStringLiteral("http://a.local?x=1");
    QTest::newRow("a user") << QStringLiteral("http://me@a.local") << QStringList()
                            << QStringLiteral("http://me@a.local");
    QTest::newRow("port too high") << QStringLiteral("http://a.local:70000") << QStringList()
                                   << QStringLiteral("http://a.local:70000");
    QTest::newRow("empty port") << QStringLiteral("http://a.local:") << QStringList()
                                << QStringLiteral("http://a.local:");
    QTest::newRow("no host") << QStringLiteral("http://:8080") << QStringList()
                             << QStringLiteral("http://:8080");
    // The wildcard and "null" origins are refused like any other non-origin.
    QTest::newRow("any origin") << QStringLiteral("*") << QStringList() << QStringLiteral("*");
    QTest::newRow("null origin") << QStringLiteral("null") << QStringList()
                                 << QStringLiteral("null");
}

void tst_TRemoteSettingsDlg::allowedOrigins()
{
    QFETCH(QString, text);
    QFETCH(QStringList, taken);
    QFETCH(QString, refused);
    const QStringList before{"http://old.local:8000"};
    ScriptedPrompts prompts;
    TRemoteSettingsDlg dialog;
    dialog.setWebOrigins(before);
    dialog.show();
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("EWebOrigins"));
    QVERIFY(edit);
    QCOMPARE(edit->text(), u"http://old.local:8000");
    // Finds the caption through the form layout, which holds only if the edit sits directly in a
    // QFormLayout of its parent widget.
    auto *form = qobject_cast<QFormLayout *>(edit->parentWidget()->layout());
    QVERIFY(form);
    auto *caption = qobject_cast<QLabel *>(form->labelForField(edit));
    QVERIFY(caption);
    QCOMPARE(caption->text(), u"Allowed Origins :");

    edit->setText(text);
    click(dialog, "BOk");
    // Accepted rows stop here; the rest of the body is only for refusals.
    if (refused.isEmpty()) {
        QVERIFY(prompts.errors.isEmpty());
        QVERIFY(dialog.Accepted());
        QCOMPARE(dialog.WebOrigins(), taken);
        return;
    }
    // Exactly one prompt, with the refused entry quoted in place of %1.
    QCOMPARE(prompts.errors,
             QStringList{QStringLiteral("Allowed Origins must be origins such as "
                                        "http://tablet.local:8080 (scheme://host[:port], nothing "
                                        "else), separated by commas: \"%1\" is not.")
                             .arg(refused)});
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.Accepted());
    // A refused OK keeps the earlier list, and the Cancel that follows must keep it as well.
    QCOMPARE(dialog.WebOrigins(), before);
    click(dialog, "BCancel");
    QVERIFY(!dialog.Accepted());
    QCOMPARE(dialog.WebOrigins(), before);
}

QTEST_MAIN(tst_TRemoteSettingsDlg)
#include "tst_tremotesettingsdlg.moc"
