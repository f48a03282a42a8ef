/*
 * Checks TConversion's two linear mappings: PositionDriver turns a device value into display text
 * and PositionAffichage turns a display integer into a device value. Each data-driven test sets
 * all four bounds on a fresh object through apply(), then compares one conversion. The rows pin
 * rounding, zero-width ranges, input outside the range and spans wider than int.
 */
#include "ui/controls/TConversion.h"

#include <QTest>

#include <climits>

namespace {

struct Ranges
{
    int minDriver, maxDriver, minDisplay, maxDisplay;
};

void apply(TConversion &c, const Ranges &r)
{
    c.setValMinDriver(r.minDriver);
    c.setValMaxDriver(r.maxDriver);
    c.setValMinAffichage(r.minDisplay);
    c.setValMaxAffichage(r.maxDisplay);
}

// Device 128 gives -128 + 128 * 255 / 255 = 0.
const Ranges Mixer{0, 255, -128, 127};

} // namespace

// Lets Ranges be stored in QTest data columns.
Q_DECLARE_METATYPE(Ranges)

class tst_TConversion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void unassignedIsZero();
    void toDisplay_data();
    void toDisplay();
    void toDevice_data();
    void toDevice();
};

void tst_TConversion::unassignedIsZero()
{
    TConversion c;
    // With no bounds set, both conversions give zero.
    QCOMPARE(c.PositionDriver(200), QStringLiteral("0"));
    QCOMPARE(c.PositionAffichage(5), 0);
}

void tst_TConversion::toDisplay_data()
{
    QTest::addColumn<Ranges>("ranges");
    QTest::addColumn<qint64>("device");
    QTest::addColumn<QString>("text");

    QTest::newRow("mixer low end") << Mixer << qint64(0) << "-128";
    QTest::newRow("mixer middle") << Mixer << qint64(128) << "0";
    QTest::newRow("mixer high end") << Mixer << qint64(255) << "127";
    // Device 1 of 0..2 maps to 0.5, which comes out as 1; the next row turns -0.5 into -1.
    QTest::newRow("half rounds away from zero") << Ranges{0, 2, 0, 1} << qint64(1) << "1";
    QTest::newRow("negative half") << Ranges{0, 2, -1, 0} << qint64(1) << "-1";
    // -1 + 6 / 10 = -0.4 rounds to zero and must print without a minus sign.
    QTest::newRow("no negative zero") << Ranges{0, 10, -1, 0} << qint64(6) << "0";
    QTest::newRow("empty device range") << Ranges{7, 7, 0, 100} << qint64(3) << "0";
    // 7 * 20000 / 10 = 14000, printed as plain digits with no group separator.
    QTest::newRow("1000 and more stay whole") << Ranges{0, 10, 0, 20000} << qint64(7) << "14000";
    QTest::newRow("largest device value")
        << Ranges{0, 255, 0, 1000} << qint64(4294967295) << "16843009000";
    QTest::newRow("spans beyond int")
        << Ranges{INT_MIN, INT_MAX, INT_MIN, INT_MAX} << qint64(0) << QString::number(INT_MIN);
}

void tst_TConversion::toDisplay()
{
    QFETCH(Ranges, ranges);
    QFETCH(qint64, device);
    QFETCH(QString, text);
    TConversion c;
    apply(c, ranges);
    QCOMPARE(c.PositionDriver(device), text);
}

void tst_TConversion::toDevice_data()
{
    QTest::addColumn<Ranges>("ranges");
    QTest::addColumn<int>("display");
    QTest::addColumn<qint64>("device");

    QTest::newRow("mixer low end") << Mixer << -128 << qint64(0);
    QTest::newRow("mixer zero") << Mixer << 0 << qint64(128);
    QTest::newRow("mixer high end") << Mixer << 127 << qint64(255);
    // The middle of -128..127 is -0.5, which rounds to -1.
    QTest::newRow("below the range: middle") << Mixer << -129 << qint64(127);
    // Any display value outside the range, on either side and as far as INT_MIN, gives the same
    // device value 127.
    QTest::newRow("above the range: middle") << Mixer << 128 << qint64(127);
    QTest::newRow("far outside") << Mixer << INT_MIN << qint64(127);
    // A zero-width display range maps every input, inside or not, to 0.
    QTest::newRow("empty display range") << Ranges{0, 255, 5, 5} << 5 << qint64(0);
    QTest::newRow("empty display range, outside") << Ranges{0, 255, 5, 5} << 9 << qint64(0);
    QTest::newRow("1000 and more") << Ranges{0, 20000, 0, 10} << 7 << qint64(14000);
    QTest::newRow("spans beyond int")
        << Ranges{INT_MIN, INT_MAX, INT_MIN, INT_MAX} << INT_MAX << qint64(UINT_MAX);
}

void tst_TConversion::toDevice()
{
    QFETCH(Ranges, ranges);
    QFETCH(int, display);
    QFETCH(qint64, device);
    TConversion c;
    apply(c, ranges);
    QCOMPARE(c.PositionAffichage(display), device);
}

QTEST_GUILESS_MAIN(tst_TConversion)
#include "tst_tconversion.moc"
