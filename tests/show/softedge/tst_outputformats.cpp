/*
 * Table-driven QtTest checks of the mapping between output codes and (format, rate) index pairs,
 * and of the rate captions shown for a format. codeFor looks up a code from a pair, and pairOf
 * goes back from a code to its pair, yielding an empty result for codes outside the table such as
 * 50. rateCaption labels each rate index and marks the rates the format lacks.
 */
#include "show/formats/OutputFormats.h"

#include <QTest>

using namespace OutputFormats;

class tst_OutputFormats : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void codeFor_data();
    void codeFor();
    void everyCodeIsItsPairsFirst();
    void pairOf();
    void rateCaptions_data();
    void rateCaptions();
};

void tst_OutputFormats::codeFor_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("code");

    // Rate indices run 23.98, 25, 29.97, 50, 59, 60, 72 and 75 Hz, as the caption rows below show,
    // so rate 5 is 60 Hz.
    QTest::newRow("1024x768 at 60 Hz") << 3 << 5 << 5;
    QTest::newRow("1080p SDI at 23.98 Hz") << 14 << 0 << 42;
    QTest::newRow("last row") << 13 << 2 << 49;
    QTest::newRow("1920x1080 at 75 Hz: last code of the format") << 9 << 7 << 37;
    QTest::newRow("1080sf at 50 Hz: last code of the format") << 13 << 3 << 49;
    // A format index with no table entry, or -1, yields 0.
    QTest::newRow("unknown format") << 16 << 3 << 0;
    QTest::newRow("no format chosen") << -1 << 3 << 0;
}

void tst_OutputFormats::codeFor()
{
    QFETCH(int, format);
    QFETCH(int, rate);
    QFETCH(int, code);
    QCOMPARE(OutputFormats::codeFor(format, rate), code);
}

void tst_OutputFormats::everyCodeIsItsPairsFirst()
{
    // No pair appears twice, so choosing a code's own format and rate writes that code.
    for (int code = 0; code < CodeCount; ++code) {
        const FormatRate p = CodeTable[code];
        // Beyond the round trip, every table entry must hold indices inside FormatCount and
        // RateCount.
        QVERIFY(p.format >= 0 && p.format < FormatCount && p.rate >= 0 && p.rate < RateCount);
        QCOMPARE(OutputFormats::codeFor(p.format, p.rate), code);
    }
}

void tst_OutputFormats::pairOf()
{
    QVERIFY(OutputFormats::pairOf(5) == (FormatRate{3, 5}));
    QVERIFY(OutputFormats::pairOf(49) == (FormatRate{13, 2}));
    QVERIFY(!OutputFormats::pairOf(50));
    // The largest unsigned 32-bit value is refused too, like the first code past the table.
    QVERIFY(!OutputFormats::pairOf(0xFFFFFFFFu));
}

void tst_OutputFormats::rateCaptions_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("captions");

    // A rate the format lacks keeps its Hz label, followed by two spaces, NOT IN and the format's
    // name.
    QTest::newRow("1600x1200 has 50 and 60 Hz")
        << 10 << QStringList{"23.98 Hz  NOT IN 1600x1200", "25 Hz  NOT IN 1600x1200",
                             "29.97 Hz  NOT IN 1600x1200", "50 Hz",
                             "59 Hz  NOT IN 1600x1200",    "60 Hz",
                             "72 Hz  NOT IN 1600x1200",    "75 Hz  NOT IN 1600x1200"};
    QTest::newRow("1080p SDI has the film and video rates")
        << 14
        << QStringList{"23.98 Hz",
                       "25 Hz",
                       "29.97 Hz",
                       "50 Hz  NOT IN 1080p  SDI  16/9",
                       "59 Hz  NOT IN 1080p  SDI  16/9",
                       "60 Hz  NOT IN 1080p  SDI  16/9",
                       "72 Hz  NOT IN 1080p  SDI  16/9",
                       "75 Hz  NOT IN 1080p  SDI  16/9"};
}

void tst_OutputFormats::rateCaptions()
{
    QFETCH(int, format);
    QFETCH(QStringList, captions);
    QStringList got;
    for (int rate = 0; rate < RateCount; ++rate)
        got << rateCaption(format, rate);
    QCOMPARE(got, captions);
    // An index one past the last rate gives an empty caption.
    QCOMPARE(rateCaption(format, RateCount), QString());
}

QTEST_GUILESS_MAIN(tst_OutputFormats)
#include "tst_outputformats.moc"
