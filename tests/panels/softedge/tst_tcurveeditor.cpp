/*
 * Tests the soft-edge curve editor widget through mouse, keyboard and direct calls. Each case
 * builds a fresh TCurveEditor, gives it curves with setCurves or clears them, and then checks its
 * points, the selected point, the point text, its curves and curve type. QSignalSpy counts
 * curvesEdited and curveTypeChanged to show which actions count as edits. The last case grabs the
 * painted widget and checks pixel colours. pixel() maps curve coordinates to widget pixels, and
 * the mouse cases rely on it.
 */
#include "panels/softedge/TCurveEditor.h"
#include "show/softedge/CurveRaster.h"

#include <QSignalSpy>
#include <QTest>

using SoftEdge::CurveType;

Q_DECLARE_METATYPE(SoftEdge::CurveType)

// The drawing area: which point the mouse takes, where it puts it, the keys, and the edits.
class tst_TCurveEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mouseDragsTheRightPoint_data();
    void mouseDragsTheRightPoint();
    void keysSelectAndMove();
    void swapAndLinear();
    void toPolyLineSamplesTheCurve();
    void withoutCurvesNothingEdits();
    void paintsCurveAInPureBlue();
};

// Pixel of a curve point on the area.
static QPoint pixel(QPoint p)
{
    // Curve y grows upward while widget y grows downward, so y is flipped against AreaHeight; x is
    // only shifted right by the margin.
    return QPoint(p.x() + SoftEdge::Margin, SoftEdge::AreaHeight - p.y());
}

void tst_TCurveEditor::mouseDragsTheRightPoint_data()
{
    QTest::addColumn<CurveType>("type");
    QTest::addColumn<QPoint>("press"); // relative to the pixel of point `target`
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("taken");     // the point that moves, 0: none
    QTest::addColumn<QPoint>("moveTo"); // mouse position
    QTest::addColumn<QPoint>("expected");

    // Expected positions are curve coordinates, not pixels: releasing at widget pixel (150, 200)
    // leaves P1 at (100, 107).
    QTest::newRow("P1 centre") << CurveType::Bezier << QPoint(0, 0) << 1 << 1 << QPoint(150, 200)
                               << QPoint(100, 107);
    // Three pixels off on both axes still grabs P2.
    QTest::newRow("P2 three pixels off")
        << CurveType::Bezier << QPoint(3, -3) << 2 << 2 << QPoint(300, 60) << QPoint(250, 247);
    // Four pixels to the right of P1 grabs nothing, so P1 keeps the (85, 85) it has after
    // setCurves with empty curves.
    QTest::newRow("four pixels off takes nothing")
        << CurveType::Bezier << QPoint(4, 0) << 1 << 0 << QPoint(150, 200) << QPoint(85, 85);
    QTest::newRow("Q3") << CurveType::PolyLine << QPoint(-2, 2) << 3 << 3 << QPoint(100, 100)
                        << QPoint(50, 207);
    // Dragging past the left and bottom edges leaves point 10 at (-50, 0), the lowest x and y it
    // reaches.
    QTest::newRow("held inside the area")
        << CurveType::PolyLine << QPoint(0, 0) << 10 << 10 << QPoint(-30, 400) << QPoint(-50, 0);
}

void tst_TCurveEditor::mouseDragsTheRightPoint()
{
    QFETCH(CurveType, type);
    QFETCH(QPoint, press);
    QFETCH(int, target);
    QFETCH(int, taken);
    QFETCH(QPoint, moveTo);
    QFETCH(QPoint, expected);

    TCurveEditor editor;
    // Empty curves with a type leave the editor's default points, which both the press targets and
    // the untouched expectation rely on.
    editor.setCurves({}, type);
    QSignalSpy edited(&editor, &TCurveEditor::curvesEdited);
    const QPoint at = pixel(editor.point(type, target)) + press;
    QTest::mousePress(&editor, Qt::LeftButton, {}, at);
    QTest::mouseMove(&editor, moveTo);
    QTest::mouseRelease(&editor, Qt::LeftButton, {}, moveTo);
    // A move after the release must not shift the point again.
    QTest::mouseMove(&editor, at); // after the release nothing follows the mouse

    // When nothing is grabbed, the target itself is checked, to prove the press left it where it
    // was.
    const int moved = taken ? taken : target;
    QCOMPARE(editor.point(type, moved), expected);
    // One press, move and release emits curvesEdited exactly once; a missed grab emits nothing.
    QCOMPARE(edited.size(), taken ? 1 : 0);
    if (taken) {
        QCOMPARE(editor.selectedPoint(), taken);
        QCOMPARE(editor.pointText(type),
                 QStringLiteral("%1:%2").arg(expected.x()).arg(expected.y()));
    }
}

// The keyboard does what the mouse and the page's scroll bars do, within the same limits.
void tst_TCurveEditor::keysSelectAndMove()
{
    TCurveEditor editor;
    SoftEdge::CurveSet set;
    // Index 1 of the Bezier array is P2, placed at the right and bottom limits so both later key
    // steps on it are blocked.
    set.a.bezier[1] = QPoint(257, 0);
    editor.setCurves(set, CurveType::Bezier);
    QSignalSpy edited(&editor, &TCurveEditor::curvesEdited);
    // Keys act on the selected point, P1 after setCurves; Right then Up take it from (85, 85) to
    // (86, 86).
    QTest::keyClick(&editor, Qt::Key_Right);
    QTest::keyClick(&editor, Qt::Key_Up);
    QCOMPARE(editor.point(CurveType::Bezier, 1), QPoint(86, 86));
    QTest::keyClick(&editor, Qt::Key_PageUp);
    QCOMPARE(editor.selectedPoint(), 2);
    QTest::keyClick(&editor, Qt::Key_Right); // at the right limit
    QTest::keyClick(&editor, Qt::Key_Down);  // at the bottom
    QCOMPARE(editor.point(CurveType::Bezier, 2), QPoint(257, 0));
    // Only the two steps that changed a point emit; the blocked steps at the limits emit nothing.
    QCOMPARE(edited.size(), 2);
    QTest::keyClick(&editor, Qt::Key_PageUp);
    QCOMPARE(editor.selectedPoint(), 1);            // wraps
    QCOMPARE(editor.curves().b, SoftEdge::Curve()); // B is never edited
}

void tst_TCurveEditor::swapAndLinear()
{
    TCurveEditor editor;
    SoftEdge::CurveSet set;
    set.a.bezier[0] = QPoint(10, 200);
    set.a.polyLine[4] = QPoint(1, 2);
    set.b.bezier[1] = QPoint(30, 40);
    editor.setCurves(set, CurveType::Bezier);
    QSignalSpy edited(&editor, &TCurveEditor::curvesEdited);
    // Each swap exchanges A and B whole and counts as an edit, as does the reset, hence three
    // signals in all.
    editor.swapCurves();
    QCOMPARE(editor.curves().a, set.b);
    QCOMPARE(editor.curves().b, set.a);
    editor.swapCurves();
    // "Linear" resets only the shown form of A.
    editor.resetLinear();
    QCOMPARE(editor.curves().a.bezier, SoftEdge::Curve::linearBezier());
    QCOMPARE(editor.curves().a.polyLine[4], QPoint(1, 2));
    QCOMPARE(editor.curves().b, set.b);
    QCOMPARE(edited.size(), 3);
}

void tst_TCurveEditor::toPolyLineSamplesTheCurve()
{
    TCurveEditor editor;
    SoftEdge::CurveSet set;
    set.a.bezier = {QPoint(0, 200), QPoint(100, 257)};
    editor.setCurves(set, CurveType::Bezier);
    QSignalSpy type(&editor, &TCurveEditor::curveTypeChanged);
    editor.toPolyLine();
    QCOMPARE(editor.curveType(), CurveType::PolyLine);
    QCOMPARE(type.size(), 1);
    // The expectation samples the Bezier given before the conversion, so each polyline point must
    // sit on that table at its fixed column.
    const SoftEdge::SampleTable table = SoftEdge::sampleCurve(set.a, CurveType::Bezier);
    for (int i = 0; i < SoftEdge::PolyLinePointCount; ++i) {
        const int x = SoftEdge::PolyLineColumns[size_t(i)];
        QCOMPARE(editor.curves().a.polyLine[size_t(i)], QPoint(x, table[size_t(x)]));
    }
}

void tst_TCurveEditor::withoutCurvesNothingEdits()
{
    TCurveEditor editor;
    editor.clearCurves();
    QSignalSpy edited(&editor, &TCurveEditor::curvesEdited);
    // The Bezier P1 pixel is still available after clearCurves, so the press lands where a point
    // would normally be grabbed.
    const QPoint p1 = pixel(editor.point(CurveType::Bezier, 1));
    QTest::mousePress(&editor, Qt::LeftButton, {}, p1);
    QTest::mouseMove(&editor, p1 + QPoint(20, 20));
    QTest::keyClick(&editor, Qt::Key_Right);
    editor.swapCurves();
    editor.resetLinear();
    editor.stepPoint(CurveType::Bezier, 1, 1, 0);
    editor.toPolyLine(); // switches the form all the same
    QCOMPARE(edited.size(), 0);
    QCOMPARE(editor.curves(), SoftEdge::CurveSet());
    QCOMPARE(editor.curveType(), CurveType::PolyLine);
}

void tst_TCurveEditor::paintsCurveAInPureBlue()
{
    TCurveEditor editor;
    SoftEdge::CurveSet set;
    set.b.bezier = {QPoint(0, 257), QPoint(0, 257)};
    editor.setCurves(set, CurveType::Bezier);
    const QImage image = editor.grab().toImage();
    // The straight curve A crosses column 51 + 200 at row 307 - 200 - 1 or next to it.
    bool blue = false;
    // Five rows around the crossing allow for rounding in the drawn line.
    for (int y = 104; y <= 108; ++y)
        blue = blue || image.pixelColor(251, y) == QColor(0, 0, 255);
    QVERIFY(blue);
    // The selected marker (P1) is red, the other black.
    QCOMPARE(image.pixelColor(pixel(QPoint(85, 85)) + QPoint(3, 3)), QColor(Qt::red));
    QCOMPARE(image.pixelColor(pixel(QPoint(170, 170)) + QPoint(3, 3)), QColor(Qt::black));
}

QTEST_MAIN(tst_TCurveEditor)
#include "tst_tcurveeditor.moc"
