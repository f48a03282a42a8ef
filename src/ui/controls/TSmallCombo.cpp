#include "ui/controls/TSmallCombo.h"

#include "ui/LabelPrompt.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

namespace {

// Several combos may share one menu (a column of identical selectors). Like an event handler,
// the menu answers to one combo at a time: the one that last opened it or was last given it.
const char *const MenuOwnerProperty = "scenoraSmallComboOwner";

// Menu captions carry '&' accelerator marks; the edit field shows the plain caption.
QString withoutAccelerators(const QString &caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&') {
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&')
                plain += caption.at(++i);
            continue;
        }
        plain += caption.at(i);
    }
    return plain;
}

// Item texts are plain, so their '&' are escaped; the first letter or digit not yet taken by
// another entry becomes the entry's accelerator.
QString withAutomaticAccelerator(const QString &text, QString &taken)
{
    QString caption = LabelPrompt::caption(text);
    qsizetype shift = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i).toLower();
        if (text.at(i) == u'&')
            ++shift;
        if (!c.isLetterOrNumber() || taken.contains(c))
            continue;
        taken += c;
        caption.insert(i + shift, u'&');
        break;
    }
    return caption;
}

} // namespace

TSmallCombo::TSmallCombo(QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new TSmallBitBtn(this))
{
    m_edit->setObjectName(QStringLiteral("Edit"));
    m_edit->setReadOnly(true);
    // A right click on a selector should not offer copy and select-all.
    m_edit->setContextMenuPolicy(Qt::NoContextMenu);
    m_edit->setMouseTracking(true);
    m_edit->installEventFilter(this);

    m_button->setObjectName(QStringLiteral("Button"));
    m_button->setMouseTracking(true);
    m_button->installEventFilter(this);
    m_button->OnClick = [this](QObject *) { dropDown(); };

    setFocusProxy(m_edit);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setBorderStyle(bsSingle);
    resize(sizeHint());
    applyTextColour();
}

TSmallCombo::~TSmallCombo()
{
    if (ownsMenu())
        m_menu->setProperty(MenuOwnerProperty, QVariant());
}

int TSmallCombo::AddItem(const QString &text)
{
    m_items.push_back({text});
    setItemIndex(m_itemIndex);
    return Count() - 1;
}

void TSmallCombo::Clear()
{
    m_items.clear();
    setItemIndex(m_itemIndex);
}

QString TSmallCombo::Item(int index) const
{
    return index >= 0 && index < Count() ? m_items[size_t(index)].text : QString();
}

bool TSmallCombo::ItemVisible(int index) const
{
    return index >= 0 && index < Count() && m_items[size_t(index)].visible;
}

void TSmallCombo::SetItemVisible(int index, bool visible)
{
    if (index >= 0 && index < Count())
        m_items[size_t(index)].visible = visible;
}

bool TSmallCombo::ItemEnabled(int index) const
{
    return index >= 0 && index < Count() && m_items[size_t(index)].enabled;
}

void TSmallCombo::SetItemEnabled(int index, bool enabled)
{
    if (index >= 0 && index < Count())
        m_items[size_t(index)].enabled = enabled;
}

void TSmallCombo::setItemIndex(int index)
{
    QString text;
    if (m_menu) {
        const QList<QAction *> entries = m_menu->actions();
        if (index >= 0 && index < entries.size())
            text = withoutAccelerators(entries.at(index)->text());
        else
            index = -1;
    } else if (index >= 0 && index < Count()) {
        text = m_items[size_t(index)].text;
    } else {
        index = -1;
    }
    m_edit->setText(text);
    m_edit->setCursorPosition(0); // a long text shows its beginning
    if (index == m_itemIndex)
        return;
    m_itemIndex = index;
    fire(OnChange, this);
    Q_EMIT itemIndexChanged(index);
}

QString TSmallCombo::Text() const
{
    return m_edit->text();
}

void TSmallCombo::setPopUpMenu(QMenu *menu)
{
    discardTemporaryMenu();
    if (m_menu) {
        disconnect(m_menu, nullptr, this, nullptr);
        m_menu->removeEventFilter(this);
        if (ownsMenu())
            m_menu->setProperty(MenuOwnerProperty, QVariant());
    }
    m_menu = menu;
    if (m_menu) {
        connect(m_menu, &QMenu::triggered, this, &TSmallCombo::menuTriggered);
        claimMenu();
    }
    setItemIndex(0);
}

bool TSmallCombo::DroppedDown() const
{
    const QMenu *menu = listMenu();
    return menu && menu->isVisible();
}

void TSmallCombo::setDroppedDown(bool dropped)
{
    if (dropped)
        dropDown();
    else if (DroppedDown())
        listMenu()->hide();
}

void TSmallCombo::setBorderStyle(TBorderStyle style)
{
    m_borderStyle = style;
    m_edit->setFrame(style == bsSingle);
    m_button->setFrameWidth(style == bsSingle ? 2 : 1);
    layoutParts();
}

QColor TSmallCombo::Color() const
{
    return m_edit->palette().color(QPalette::Base);
}

void TSmallCombo::setColor(const QColor &color)
{
    QPalette p = m_edit->palette();
    p.setColor(QPalette::Base, color);
    m_edit->setPalette(p);
}

QColor TSmallCombo::FontColor() const
{
    return m_fontColour.isValid() ? m_fontColour : palette().color(QPalette::Text);
}

void TSmallCombo::setFontColor(const QColor &color)
{
    m_fontColour = color;
    applyTextColour();
}

bool TSmallCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit || watched == m_button) {
        switch (event->type()) {
        case QEvent::MouseMove:
            fire(OnMouseMoveChange, this);
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // Our own list taking the keyboard while open is not the focus leaving the control.
            if (watched == m_edit &&
                static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                fire(event->type() == QEvent::FocusIn ? OnEnter : OnExit, this);
            break;
        default:
            break;
        }
    } else if (watched == listMenu() && event->type() == QEvent::MouseButtonPress) {
        // A press on the arrow while the list is open only closes it: without this, the press
        // would be replayed to the arrow once the menu closes, and the list would open again.
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        if (QRect(m_button->mapToGlobal(QPoint(0, 0)), m_button->size()).contains(global))
            listMenu()->setAttribute(Qt::WA_NoMouseReplay);
    }
    return QWidget::eventFilter(watched, event);
}

void TSmallCombo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void TSmallCombo::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        applyTextColour();
}

void TSmallCombo::dropDown()
{
    if (DroppedDown())
        return;
    // Raised first, so the handler can still fill or change the items.
    fire(OnDropDown, this);
    QMenu *menu = nullptr;
    if (m_menu) {
        claimMenu();
        menu = m_menu;
    } else {
        discardTemporaryMenu();
        m_tempMenu = buildTemporaryMenu();
        menu = m_tempMenu;
    }
    menu->setAttribute(Qt::WA_NoMouseReplay, false);
    menu->installEventFilter(this);
    menu->popup(mapToGlobal(QPoint(0, height())));
}

void TSmallCombo::choose(int index)
{
    setItemIndex(index);
    fire(OnClick, this);
    Q_EMIT activated(m_itemIndex);
}

void TSmallCombo::menuTriggered(QAction *action)
{
    if (!ownsMenu())
        return;
    // Entries of submenus reach us through the parent menu's signal too; they have no index.
    const int index = int(m_menu->actions().indexOf(action));
    if (index >= 0)
        choose(index);
}

void TSmallCombo::claimMenu()
{
    m_menu->setProperty(MenuOwnerProperty, QVariant::fromValue<QObject *>(this));
}

bool TSmallCombo::ownsMenu() const
{
    return m_menu && m_menu->property(MenuOwnerProperty).value<QObject *>() == this;
}

QMenu *TSmallCombo::listMenu() const
{
    if (m_menu)
        return ownsMenu() ? m_menu.data() : nullptr;
    return m_tempMenu;
}

QMenu *TSmallCombo::buildTemporaryMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("DropDownMenu"));
    // As wide as the control at least, so the list reads as belonging to it.
    menu->setMinimumWidth(width());
    QString taken;
    for (int i = 0; i < Count(); ++i) {
        const ItemEntry &item = m_items[size_t(i)];
        const bool usable = item.visible && item.enabled;
        QAction *action =
            menu->addAction(usable ? withAutomaticAccelerator(item.text, taken)
                                   : LabelPrompt::caption(item.text));
        action->setVisible(item.visible);
        action->setEnabled(item.enabled);
        connect(action, &QAction::triggered, this, [this, menu, i] {
            // Discarded before the handlers run, so OnClick may open a fresh list.
            discard(menu);
            if (m_tempMenu == menu)
                m_tempMenu = nullptr;
            choose(i);
        });
    }
    return menu;
}

void TSmallCombo::discardTemporaryMenu()
{
    if (m_tempMenu)
        discard(m_tempMenu);
    m_tempMenu = nullptr;
}

void TSmallCombo::discard(QMenu *menu)
{
    menu->hide();
    // Out of the widget tree at once, so a search for the list finds only the live one; deleted
    // later because this may run inside one of the menu's own signals.
    menu->setParent(nullptr);
    menu->deleteLater();
}

void TSmallCombo::layoutParts()
{
    m_edit->setGeometry(rect());
    const int inset = m_borderStyle == bsSingle ? 2 : 0;
    const int side = qMax(0, height() - 2 * inset);
    m_button->setGeometry(width() - inset - side, inset, side, side);
    // Keeps long texts from running under the arrow.
    m_edit->setTextMargins(0, 0, side, 0);
}

void TSmallCombo::applyTextColour()
{
    QPalette p = m_edit->palette();
    // The button-shadow colour of the normal state: the disabled group's shadow is too pale.
    p.setColor(QPalette::Text,
               isEnabled() ? FontColor() : palette().color(QPalette::Normal, QPalette::Dark));
    m_edit->setPalette(p);
}

void TSmallCombo::fire(const TRRNotifyEvent &event, QObject *sender)
{
    if (event)
        event(sender);
}
