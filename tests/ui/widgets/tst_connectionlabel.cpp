// The settings panels' connection label: blinking and changing caption repaint the label alone.
#include "ui/controls/ConnectionLabel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>

namespace {

// Counts the events of one type a widget receives.
class EventCounter : public QObject
{
public:
    // Returning false passes every event on, so counting does not change what the widget gets; the
    // filter stays installed as long as the counter lives.
    EventCounter(QWidget *widget, QEvent::Type type) : m_type(type) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++count;
        return false;
    }

private:
    QEvent::Type m_type;
};

} // namespace

class tst_ConnectionLabel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void blinkingLeavesThePanelAlone();
};

void tst_ConnectionLabel::blinkingLeavesThePanelAlone()
{
    // A row as the panels have it: the label, a neighbour and a stretch.
    QWidget panel;
    auto *row = new QHBoxLayout(&panel);
    auto *label = new ConnectionLabel(0, &panel);
    auto *neighbour = new QPushButton(QStringLiteral("Store"), &panel);
    row->addWidget(label);
    row->addWidget(neighbour);
    row->addStretch();
    // The label starts connected, so the first layout is built with that caption.
    label->showConnected(true);
    panel.resize(600, 40);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Flushes pending layout and paint work so the geometry taken below is the settled one.
    QCoreApplication::processEvents();

    const QRect labelAt = label->geometry();
    const QRect neighbourAt = neighbour->geometry();
    // The counters are made after the snapshot, so they count only events caused by the changes
    // below.
    const EventCounter layouts(&panel, QEvent::LayoutRequest);
    const EventCounter neighbourPaints(neighbour, QEvent::Paint);
    const EventCounter labelPaints(label, QEvent::Paint);
    label->showConnected(false);
    QCOMPARE(label->text(), u"Device NOT connected");
    QVERIFY(label->font().bold());
    // Alternating the weight as a blinking label would, processing events after each step so any
    // repaint or relayout it asks for happens before the checks.
    for (bool bold : {false, true, false, true}) {
        label->setBold(bold);
        QCOMPARE(label->font().bold(), bold);
        QCoreApplication::processEvents();
    }
    label->showConnected(true);
    // The connected caption carries four leading spaces.
    QCOMPARE(label->text(), u"    Device connected");
    QVERIFY(!label->font().bold());
    QCoreApplication::processEvents();

    QVERIFY(labelPaints.count > 0);
    // No LayoutRequest reached the panel and neither widget moved or resized, although both
    // caption and weight changed.
    QCOMPARE(layouts.count, 0);
    QCOMPARE(neighbourPaints.count, 0);
    QCOMPARE(label->geometry(), labelAt);
    QCOMPARE(neighbour->geometry(), neighbourAt);
    // The widest caption fits in bold.
    QFont bold = label->font();
    bold.setBold(true);
    // The contents area must fit the disconnected caption in bold, so blinking never clips it.
    QVERIFY(label->contentsRect().width() >=
            QFontMetrics(bold).horizontalAdvance(QStringLiteral("Device NOT connected")));
}

QTEST_MAIN(tst_ConnectionLabel)
#include "tst_connectionlabel.moc"
