/*
 * Tests devsim::CommandParser by feeding it byte streams through a Collector, which records every
 * ParsedCommand the parser reports, and comparing the recorded texts, codes and values and the
 * parser's pending bytes with what is expected. The rows cover how commands are split out of a
 * stream and how digit values are read into 32 bits and flagged when they do not fit. They also
 * check that cutting the input at any byte gives the same commands, that a code which could still
 * grow is applied only once the line goes idle, and that a long run of digits never grows the
 * pending buffer past a fixed tail.
 */
#include "devsim/CommandParser.h"

#include <QTest>

using devsim::CommandParser;
using devsim::ParsedCommand;

namespace {
// A small vocabulary with the shapes that matter: one- and two-byte codes, bare-query codes,
// and a chain of codes that are prefixes of each other (X, XY, XYZ), which the mixer's own
// table does not have but another family's may.
const QByteArrayList Codes = {"E", "G", "na", "nw", "nz", "?", "#", "X", "XY", "XYZ"};

// The parser's callback captures this, so a Collector is used where it was made and never copied.
struct Collector
{
    QList<ParsedCommand> commands;
    // commands is declared above parser, so the list exists before the parser that fills it is
    // built.
    CommandParser parser{Codes, [this](const ParsedCommand &c) { commands.append(c); }};

    QByteArrayList texts() const
    {
        QByteArrayList t;
        for (const ParsedCommand &c : commands)
            t.append(c.text);
        return t;
    }
};
} // namespace

class tst_CommandParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stream_data();
    void stream();
    void values_data();
    void values();
    void splitAtEveryByte();
    void idleAppliesACodeThatCouldGrow();
    void digitFloodKeepsTheBufferBounded_data();
    void digitFloodKeepsTheBufferBounded();
};

void tst_CommandParser::stream_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArrayList>("commands");
    QTest::addColumn<QByteArray>("pending");

    QTest::newRow("back to back") << QByteArray("1na192nw10nz3E1G")
                                  << QByteArrayList{"1na", "192nw", "10nz", "3E", "1G"}
                                  << QByteArray();
    QTest::newRow("bare codes are queries")
        << QByteArray("?E3E") << QByteArrayList{"?", "E", "3E"} << QByteArray();
    QTest::newRow("dump request and line ends")
        << QByteArray("#\r\n?\r\n") << QByteArrayList{"#", "?"} << QByteArray();
    QTest::newRow("separators between commands")
        << QByteArray(" 3E\r\n\r\n 4G ") << QByteArrayList{"3E", "4G"} << QByteArray();
    // Each X-code is ended by the next digit or by '?', which no longer code can continue, so the
    // longest matching code is taken: 7XYZ, then 8XY, then 9X.
    QTest::newRow("longest code wins")
        << QByteArray("7XYZ8XY9X?") << QByteArrayList{"7XYZ", "8XY", "9X", "?"} << QByteArray();
    QTest::newRow("value without code waits")
        << QByteArray("3E12") << QByteArrayList{"3E"} << QByteArray("12");
    // After "3E", "12n" is a value plus the start of na, nw or nz, so it is held whole rather than
    // dropped.
    QTest::newRow("unfinished code waits")
        << QByteArray("3E12n") << QByteArrayList{"3E"} << QByteArray("12n");
    // Q is in no code, so "3Q" is discarded and reading resumes at 4E.
    QTest::newRow("unknown byte drops its command")
        << QByteArray("3Q4E") << QByteArrayList{"4E"} << QByteArray();
    // After "5n", E cannot continue na, nw or nz; "5n" is dropped and E is read again as a new
    // command, the bare query E.
    QTest::newRow("broken code restarts at the breaking byte")
        << QByteArray("5nE6G") << QByteArrayList{"E", "6G"} << QByteArray();
    QTest::newRow("value ended by a line end is dropped")
        << QByteArray("3\r\n4E") << QByteArrayList{"4E"} << QByteArray();
}

void tst_CommandParser::stream()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArrayList, commands);
    QFETCH(QByteArray, pending);

    Collector c;
    c.parser.feed(input);
    QCOMPARE(c.texts(), commands);
    QCOMPARE(c.parser.pending(), pending);
}

void tst_CommandParser::values_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<quint32>("value");

    // A bare code has no value; value reads 0 and fits is true.
    QTest::newRow("query") << QByteArray("na") << QByteArray("na") << QByteArray("na") << false
                           << true << 0u;
    QTest::newRow("zero") << QByteArray("0G") << QByteArray("0G") << QByteArray("G") << true << true
                          << 0u;
    QTest::newRow("leading zeros")
        << QByteArray("007E") << QByteArray("007E") << QByteArray("E") << true << true << 7u;
    // 4294967295 is the largest quint32; one more does not fit and value is left at 0.
    QTest::newRow("largest") << QByteArray("4294967295nw") << QByteArray("4294967295nw")
                             << QByteArray("nw") << true << true << 4294967295u;
    QTest::newRow("one too many") << QByteArray("4294967296nw") << QByteArray("4294967296nw")
                                  << QByteArray("nw") << true << false << 0u;
    // Leading zeros count towards the length: ten digits reading 7 fit, eleven digits reading 7 do
    // not.
    QTest::newRow("ten digits with leading zeros")
        << QByteArray("0000000007E") << QByteArray("0000000007E") << QByteArray("E") << true << true
        << 7u;
    QTest::newRow("eleven digits with leading zeros")
        << QByteArray("00000000007E") << QByteArray("00000000007E") << QByteArray("E") << true
        << false << 0u;
    // Only the tail of an overlong value is kept; it is still too long.
    QTest::newRow("far too many") << QByteArray("12345678901234567890123E")
                                  << QByteArray("34567890123E") << QByteArray("E") << true << false
                                  << 0u;
    // The kept tail "00000000007" reads as 7 but has eleven digits, as in the eleven-digit row, so
    // it still does not fit.
    QTest::newRow("far too many, tail of zeros")
        << QByteArray("9000000000000000000007E") << QByteArray("00000000007E") << QByteArray("E")
        << true << false << 0u;
}

void tst_CommandParser::values()
{
    QFETCH(QByteArray, input);
    Collector c;
    c.parser.feed(input);
    // Each row holds one command ending in a code no longer code starts with, so it is reported
    // without waiting.
    QCOMPARE(c.commands.size(), 1);
    const ParsedCommand &command = c.commands.first();
    QTEST(command.text, "text");
    QTEST(command.code, "code");
    QTEST(command.hasValue, "hasValue");
    QTEST(command.fits, "fits");
    QTEST(command.value, "value");
}

void tst_CommandParser::splitAtEveryByte()
{
    const QByteArray stream("1na192nw10nz3E?7XYZ5XY#\r\n8X1G");
    const QByteArrayList expected{"1na",  "192nw", "10nz", "3E", "?",
                                  "7XYZ", "5XY",   "#",    "8X", "1G"};

    // cut runs from 0 to the full size, so the first and last splits each feed an empty piece; a
    // fresh Collector per cut keeps earlier runs out of the result.
    for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
        Collector c;
        c.parser.feed(stream.first(cut));
        c.parser.feed(stream.sliced(cut));
        QVERIFY2(c.texts() == expected, qPrintable(QString("cut at %1").arg(cut)));
        QVERIFY(c.parser.pending().isEmpty());
    }

    Collector bytewise;
    // One byte per call is the harshest split: every code and value is assembled across calls.
    for (char b : stream)
        bytewise.parser.feed(QByteArrayView(&b, 1));
    QCOMPARE(bytewise.texts(), expected);
}

void tst_CommandParser::idleAppliesACodeThatCouldGrow()
{
    Collector couldGrow;
    Collector unfinished;
    // "nz" is reported at once because no longer code begins with it; "5X" is held since XY and
    // XYZ start with X.
    couldGrow.parser.feed("9nz5X");
    unfinished.parser.feed("2n");

    // "5X" might still become "5XY": held back until the line has been quiet a while.
    QCOMPARE(couldGrow.texts(), QByteArrayList{"9nz"});
    // QTRY_COMPARE polls while running the event loop, which lets the parser apply 5X once the
    // line has been quiet.
    QTRY_COMPARE(couldGrow.texts(), (QByteArrayList{"9nz", "5X"}));
    QVERIFY(couldGrow.parser.pending().isEmpty());

    // A code that is not finished yet is never guessed.
    QVERIFY(unfinished.commands.isEmpty());
    QCOMPARE(unfinished.parser.pending(), QByteArray("2n"));

    // Data arriving before the idle time is up continues the code.
    couldGrow.parser.feed("6XY");
    // The two feeds follow at once, so "6XY" is still held when Z arrives and the two join into
    // 6XYZ.
    couldGrow.parser.feed("Z");
    QCOMPARE(couldGrow.texts(), (QByteArrayList{"9nz", "5X", "6XYZ"}));
}

// A sender stuck on digits, which never sends a code, arriving in any pieces: the buffer stays
// within an overlong value's tail, what ends the flood decides what becomes of it, and the
// commands after it are read as usual.
void tst_CommandParser::digitFloodKeepsTheBufferBounded_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("piece"); // bytes per arrival
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<bool>("becomesCommand"); // the flood ends in a code

    // 4 << 20 is 4194304 bytes of digits.
    const int huge = 4 << 20;
    QTest::newRow("one arrival, ended by a line end")
        << huge << huge << QByteArray("\r\n") << false;
    // 1460 bytes is a typical TCP segment payload; 4194304 is not a multiple of it, so the last
    // piece is 1184 bytes.
    QTest::newRow("network-sized pieces, ended by a line end")
        << huge << 1460 << QByteArray("\r\n") << false;
    QTest::newRow("odd pieces, ended by an unknown byte") << huge << 7 << QByteArray("~") << false;
    QTest::newRow("byte by byte, ended by a line end")
        << 200000 << 1 << QByteArray("\r\n") << false;
    QTest::newRow("ended by a code") << huge << 4096 << QByteArray("E") << true;
    QTest::newRow("byte by byte, ended by a code") << 200000 << 1 << QByteArray("nw") << true;
}

void tst_CommandParser::digitFloodKeepsTheBufferBounded()
{
    QFETCH(int, length);
    QFETCH(int, piece);
    QFETCH(QByteArray, end);
    QFETCH(bool, becomesCommand);

    QByteArray flood(length, '0');
    for (int i = 0; i < length; ++i)
        flood[i] = char('0' + i % 7); // no run of zeros that could pass for a short value

    Collector c;
    qsizetype largest = 0;
    for (qsizetype at = 0; at < flood.size(); at += piece) {
        // The last piece is cut short at the end of the flood instead of reading past it.
        c.parser.feed(QByteArrayView(flood).sliced(at, qMin<qsizetype>(piece, flood.size() - at)));
        largest = qMax(largest, c.parser.pending().size());
    }
    QVERIFY(c.commands.isEmpty());
    // The largest pending size is taken after every piece, so the bound holds throughout the flood
    // and not just at its end.
    QCOMPARE(largest, CommandParser::MaxValueDigits + 1);

    c.parser.feed(end + "3E?1G");
    QByteArrayList expected{"3E", "?", "1G"};
    // When the flood ends in a code, the command text is the kept tail plus that code; after a
    // line end or unknown byte the flood is dropped and only the three trailing commands appear.
    if (becomesCommand)
        expected.prepend(flood.right(CommandParser::MaxValueDigits + 1) + end);
    QCOMPARE(c.texts(), expected);
    QVERIFY(c.parser.pending().isEmpty());
    // The first command is either the flood command, which must not fit, or 3E, which fits; the
    // last is 1G with value 1.
    QCOMPARE(c.commands.first().fits, !becomesCommand);
    QCOMPARE(c.commands.last().value, 1u);
}

QTEST_GUILESS_MAIN(tst_CommandParser)
#include "tst_commandparser.moc"
