#include "panels/common/SameMarks.h"

#include "ui/controls/RegisterSlider.h"

#include <QGroupBox>
#include <QVariant>

void SameMarks::add(QWidget *widget, std::function<bool()> same)
{
    m_marks.push_back({widget, std::move(same)});
}

// Captions turn red where the selected devices disagree; framed groups highlight their frame.
void SameMarks::repaint()
{
    m_pending = false;
    for (const Mark &mark : m_marks) {
        const bool same = mark.same();
        if (auto *group = qobject_cast<QGroupBox *>(mark.widget)) {
            if (group->property("differs").toBool() != !same) {
                group->setProperty("differs", !same);
                group->setStyleSheet(same ? QString()
                                          : QStringLiteral("QGroupBox { border: 2px solid red; "
                                                           "margin-top: 1ex; }"));
            }
        } else if (mark.widget->property("sameFrame").toBool()) {
            // A group without a caption (a bar of buttons): a red frame around it.
            if (mark.widget->property("differs").toBool() != !same) {
                mark.widget->setProperty("differs", !same);
                mark.widget->setStyleSheet(
                    same ? QString()
                         : QStringLiteral("#%1 { border: 1px solid red; }").arg(mark.widget->objectName()));
            }
        } else {
            markSame(mark.widget, same);
        }
    }
}
