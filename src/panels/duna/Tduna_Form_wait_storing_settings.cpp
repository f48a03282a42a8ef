/*
 * A notice window with a title bar but no close button, holding one bold centred label under a
 * wait cursor. showStoring hides it, or shows and raises it, and places it over an anchor only
 * when it first appears.
 */
#include "panels/duna/Tduna_Form_wait_storing_settings.h"

#include <QLabel>
#include <QVBoxLayout>

Tduna_Form_wait_storing_settings::Tduna_Form_wait_storing_settings(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("duna_Form_wait_storing_settings"));
    const QString text = QStringLiteral("WAIT STORING SETTING");
    setWindowTitle(text);
    setCursor(Qt::WaitCursor);
    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("Label_storing"));
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(label);
}

void Tduna_Form_wait_storing_settings::showStoring(bool storing, QWidget *anchor)
{
    if (!storing) {
        hide();
        return;
    }
    // Only a hidden notice is placed, so repeated calls during one store leave it where it is.
    // adjustSize runs first so the centring uses the final size; an anchor centred at (500,300)
    // with a 200×60 notice puts it at (400,270).
    if (isHidden() && anchor) {
        adjustSize();
        const QPoint centre = anchor->mapToGlobal(anchor->rect().center());
        move(centre - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
}
