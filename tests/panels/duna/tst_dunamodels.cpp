/*
 * Checks the DunaModels lookup, which turns an identity code into a model name, an HD15
 * pin-assignment title and an optional Layout. It also checks patternPositionShown, isFamilyCode
 * and two Layout helpers against fixed tables. Each _data slot fills rows that the matching slot
 * reads back with QFETCH. models() packs a layout's booleans into short strings so that each row
 * reads like one line of the table. Code 24 is a family code without a row of its own, and
 * together with codes from outside the family it must give the generic "Duna-Range" name, the
 * generic title and no layout.
 */
#include "panels/duna/DunaModels.h"

#include <QTest>

#include <limits>

using DunaModels::Layout;
using DunaModels::PatternPosition;

// The models table of the Duna range: what each identity code shows.
class tst_DunaModels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void models_data();
    void models();
    void patternRule_data();
    void patternRule();
    void familyCodes_data();
    void familyCodes();
    void fourInputLayout();
};

namespace {

// Largest quint32, used so that rows also probe the top end of the code range.
constexpr quint32 Max = std::numeric_limits<quint32>::max();

} // namespace

void tst_DunaModels::models_data()
{
    QTest::addColumn<quint32>("dev");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    // Columns of the table as flags: inputs, logos, effects, stand-by, mic, switching mode,
    // centering; then the pattern button with the pattern on at old firmware, at new firmware,
    // and with the pattern off.
    QTest::addColumn<int>("inputs");
    QTest::addColumn<QString>("flags");
    // Three characters, one per call made in models(): firmware 100 with opat 1, firmware 40000
    // with opat 1, then firmware 40000 with opat 0.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("title");
    // Shared by every eight-input row; the four-input row and the unknown rows use their own
    // titles.
    const QString eight = QStringLiteral("HD15 PIN ASSIGNMENT (INPUT #1 to #8)");
    QTest::newRow("18") << 18u << "Duna-Mek" << true << 8 << "--- MS-"
                        << "---" << eight;
    QTest::newRow("21") << 21u << "Duna-Tir" << true << 8 << "L-- MSC"
                        << "-P-" << eight;
    QTest::newRow("22") << 22u << "Duna-Sol" << true << 8 << "-E- MSC"
                        << "PP-" << eight;
    QTest::newRow("23") << 23u << "Duna-Zan" << true << 8 << "LE- MSC"
                        << "PP-" << eight;
    QTest::newRow("25") << 25u << "Duna-Mek" << true << 8 << "--- MSC"
                        << "PP-" << eight;
    // The only four-input row, and the only one with the stand-by flag set.
    QTest::newRow("26") << 26u << "Duna-Bex" << true << 4 << "--B --C"
                        << "---"
                        << "HD15 PIN ASSIGNMENT (INPUT #1 to #4)";
    // A family code without a row of its own, and codes from elsewhere.
    for (quint32 dev : {24u, 0u, 17u, 19u, 20u, 27u, Max})
        QTest::addRow("%u", dev) << dev << "Duna-Range" << false << 0 << ""
                                 << ""
                                 << "HD15 PIN ASSIGNMENT (INPUT)";
}

void tst_DunaModels::models()
{
    QFETCH(quint32, dev);
    QFETCH(QString, name);
    QFETCH(bool, known);
    QFETCH(int, inputs);
    QFETCH(QString, flags);
    QFETCH(QString, pattern);
    QFETCH(QString, title);

    const DunaModels::Model m = DunaModels::model(dev);
    QCOMPARE(m.name, name);
    QCOMPARE(m.hd15Title, title);
    // The name and title are checked even for unknown codes, before the early return skips the
    // layout columns.
    QCOMPARE(m.layout.has_value(), known);
    if (!known)
        return;
    const Layout &l = *m.layout;
    QCOMPARE(l.inputs, inputs);
    // Builds the string in the same order as the flags column; for code 21 this gives logos, no
    // effects, no stand-by, then mic, switching and centering, which reads "L-- MSC".
    const QString got = QString() + (l.logos ? 'L' : '-') + (l.effects ? 'E' : '-') +
                        (l.standBy ? 'B' : '-') + ' ' + (l.micControls ? 'M' : '-') +
                        (l.switchingMode ? 'S' : '-') + (l.centering ? 'C' : '-');
    QCOMPARE(got, flags);
    const auto shown = [&](quint32 firmware, quint32 opat) {
        return DunaModels::patternPositionShown(l.patternPosition, firmware, opat) ? 'P' : '-';
    };
    // For example, code 21 shows the pattern position only at firmware 40000 ("-P-"), code 22
    // shows it at both firmware values ("PP-"), and every row gives '-' once opat is 0.
    QCOMPARE(QString() + shown(100, 1) + shown(40000, 1) + shown(40000, 0), pattern);
}

void tst_DunaModels::patternRule_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<quint32>("firmware");
    QTest::addColumn<quint32>("opat");
    QTest::addColumn<bool>("shown");
    // The enum values travel through the table as int and are turned back into PatternPosition
    // when the slot runs.
    const int never = int(PatternPosition::Never);
    const int on = int(PatternPosition::WhenPatternOn);
    const int newer = int(PatternPosition::WhenNewFirmwarePatternOn);
    QTest::newRow("never, max firmware") << never << Max << 1u << false;
    QTest::newRow("on, centring pattern") << on << 0u << 1u << true;
    QTest::newRow("on, off") << on << 0u << 0u << false;
    // In these rows only opat 1 counts as the pattern being on; 0, 2 and Max all hide the
    // position.
    QTest::newRow("on, color bars") << on << 0u << 2u << false;
    QTest::newRow("on, max pattern") << on << 0u << Max << false;
    // The rows mark the firmware boundary: 32767 hides the position and 32768 shows it.
    QTest::newRow("newer, 32767") << newer << 32767u << 1u << false;
    QTest::newRow("newer, 32768") << newer << 32768u << 1u << true;
    QTest::newRow("newer, max") << newer << Max << 1u << true;
    QTest::newRow("newer, 32768, color bars") << newer << 32768u << 2u << false;
}

void tst_DunaModels::patternRule()
{
    QFETCH(int, rule);
    QFETCH(quint32, firmware);
    QFETCH(quint32, opat);
    QFETCH(bool, shown);
    QCOMPARE(DunaModels::patternPositionShown(PatternPosition(rule), firmware, opat), shown);
}

void tst_DunaModels::familyCodes_data()
{
    QTest::addColumn<quint32>("dev");
    QTest::addColumn<bool>("family");
    // The family codes run from 18 to 26 without a gap, including 24, which model() still treats
    // as unknown.
    for (quint32 dev : {18u, 21u, 22u, 23u, 24u, 25u, 26u})
        QTest::addRow("%u", dev) << dev << true;
    // The nearest codes on each side, plus 36 and Max, fall outside the family.
    for (quint32 dev : {0u, 17u, 19u, 20u, 27u, 36u, Max})
        QTest::addRow("%u", dev) << dev << false;
}

void tst_DunaModels::familyCodes()
{
    QFETCH(quint32, dev);
    QFETCH(bool, family);
    QCOMPARE(DunaModels::isFamilyCode(dev), family);
}

void tst_DunaModels::fourInputLayout()
{
    // Dereferences the layout directly, which relies on codes 26 and 21 being known, as the models
    // rows assert.
    const Layout bex = *DunaModels::model(26).layout;
    const Layout tir = *DunaModels::model(21).layout;
    QCOMPARE(bex.referenceDropDownCount(), 5);
    QCOMPARE(tir.referenceDropDownCount(), 16);
    // The four-input captions carry 15 trailing spaces; the eight-input captions carry none.
    QCOMPARE(bex.aspectTabCaptions()[0], QStringLiteral("Output   4/3") + QString(15, u' '));
    QCOMPARE(bex.aspectTabCaptions()[1], QStringLiteral("Output 16/9") + QString(15, u' '));
    QCOMPARE(tir.aspectTabCaptions()[0], QStringLiteral("Output   4/3"));
    QCOMPARE(tir.aspectTabCaptions()[1], QStringLiteral("Output 16/9"));
}

QTEST_APPLESS_MAIN(tst_DunaModels)
#include "tst_dunamodels.moc"
