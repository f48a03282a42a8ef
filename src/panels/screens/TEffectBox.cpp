/*
 * Shows an owned effect list as a wrapping list of animated icons and keeps the items in step with
 * it: every change touches both the item row and the list entry at the same index. The delegate
 * works out each icon at paint time from the clock's counter and phase. The clock is given the
 * list's effects and a viewport repaint, and runs only while the owner has started it and the box
 * is visible. Dragging an item out carries that row's effect; drops are accepted only from the
 * screen and are handed to the owner.
 */
#include "panels/screens/TEffectBox.h"

#include "panels/screens/AnimationStrips.h"
#include "panels/screens/EffectMime.h"
#include "show/TEffect.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QStyledItemDelegate>

namespace {

constexpr int TextPoints = 12;

// Gives each item the frame its effect shows at the box's current step. The icon is worked out
// when the item is painted, so a step only repaints the visible items and touches no model data.
class AnimatedIconDelegate : public QStyledItemDelegate
{
public:
    explicit AnimatedIconDelegate(TEffectBox *box) : QStyledItemDelegate(box), m_box(box) {}

protected:
    // Called for each item as it is painted, so the icon follows the current step without storing
    // anything in the model.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const AnimationStrips::Frames &images = m_box->images();
        const TEffect *effect = m_box->Effect(index.row());
        if (images.isEmpty() || !effect)
            return;
        const int frame = AnimationStrips::frameOf(*effect, m_box->frameCounter(), m_box->phase());
        // A frame beyond the images given, as with a short image list, leaves the item without an
        // icon.
        if (frame < 0 || frame >= images.count())
            return;
        const QPixmap image = images.at(frame);
        option->icon = QIcon(image);
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = image.size();
    }

private:
    TEffectBox *m_box;
};

} // namespace

TEffectBox::TEffectBox(QWidget *parent)
    : QListWidget(parent), m_list(std::make_unique<TEffectList>()),
      m_clock([this] { return animatedEffects(); }, [this] { viewport()->update(); })
{
    setViewMode(QListView::ListMode);
    // Left-to-right flow with wrapping lays the items out as a grid that reflows on resize.
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setItemDelegate(new AnimatedIconDelegate(this));

    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::Text, Qt::cyan);
    setPalette(pal);
    QFont f = font();
    f.setPointSize(TextPoints);
    setFont(f);
}

TEffectBox::~TEffectBox() = default;

// --- items and effects -------------------------------------------------------------------------

void TEffectBox::ClearEffects()
{
    clear();
    m_list->Clear();
}

int TEffectBox::AddEffect(std::unique_ptr<TEffect> effect)
{
    if (!effect)
        return -1;
    const QString name = effect->name();
    // The list takes over the effect; the item added next lands on the same row because items and
    // entries are appended together.
    const int row = m_list->Add(effect.release());
    addItem(name);
    m_clock.poke();
    return row;
}

void TEffectBox::RenameItem(int row, const QString &name)
{
    if (TEffect *e = Effect(row)) {
        e->setName(name);
        item(row)->setText(name);
    }
}

void TEffectBox::DeleteItem(int row)
{
    if (!Effect(row))
        return;
    // The item and the entry are removed at the same row, so the later rows stay matched.
    delete takeItem(row);
    m_list->Delete(row);
}

TEffect *TEffectBox::Effect(int row) const
{
    return row >= 0 && row < m_list->Count() ? m_list->Items(row) : nullptr;
}

void TEffectBox::StoreEffect(int row, const TEffect &effect)
{
    if (TEffect *e = Effect(row)) {
        // Assign keeps the entry's name, so the item text stays correct.
        e->Assign(effect);
        viewport()->update();
        m_clock.poke();
    }
}

bool TEffectBox::Load(QString *error)
{
    const bool ok = m_list->LoadFromFile(error);
    // The items are rebuilt even when loading fails, so they show whatever the list now holds.
    rebuildItems();
    return ok;
}

bool TEffectBox::Save(QString *error)
{
    return m_list->SaveToFile(error);
}

int TEffectBox::IndexOfName(const QString &name) const
{
    for (int i = 0; i < m_list->Count(); ++i) {
        if (m_list->Items(i)->name() == name)
            return i;
    }
    return -1;
}

void TEffectBox::rebuildItems()
{
    clear();
    for (int i = 0; i < m_list->Count(); ++i)
        addItem(m_list->Items(i)->name());
    m_clock.poke();
}

// --- animation ---------------------------------------------------------------------------------

void TEffectBox::SetImages(const QList<QPixmap> &images)
{
    SetImages(AnimationStrips::Frames(images));
}

void TEffectBox::SetImages(const AnimationStrips::Frames &frames)
{
    m_images = frames;
    // The icon size follows the frame size so the layout reserves room for it; with no frames the
    // previous icon size stays.
    if (!m_images.isEmpty())
        setIconSize(m_images.frameSize());
    doItemsLayout();
    viewport()->update();
    m_clock.poke();
}

void TEffectBox::StartTimer()
{
    m_started = true;
    runTimerIfWanted();
}

void TEffectBox::StopTimer()
{
    m_started = false;
    runTimerIfWanted();
}

void TEffectBox::runTimerIfWanted()
{
    // The clock runs only when the owner has started it and the box is also shown.
    if (m_started && isVisible())
        m_clock.start();
    else
        m_clock.stop();
}

QList<const TEffect *> TEffectBox::animatedEffects() const
{
    QList<const TEffect *> effects;
    // Without images there is nothing to draw, so the clock is given no effects.
    if (m_images.isEmpty())
        return effects;
    effects.reserve(m_list->Count());
    for (int i = 0; i < m_list->Count(); ++i)
        effects << m_list->Items(i);
    return effects;
}

void TEffectBox::tick()
{
    m_clock.step();
}

void TEffectBox::showEvent(QShowEvent *event)
{
    QListWidget::showEvent(event);
    runTimerIfWanted();
}

void TEffectBox::hideEvent(QHideEvent *event)
{
    QListWidget::hideEvent(event);
    // m_started is left as it is, so showEvent resumes the animation.
    m_clock.stop();
}

// --- drag and drop -----------------------------------------------------------------------------

QMimeData *TEffectBox::mimeForRow(int row) const
{
    const TEffect *e = Effect(row);
    return e ? EffectMime::encode(*e, EffectMime::Source::Box, row) : nullptr;
}

QStringList TEffectBox::mimeTypes() const
{
    return {QLatin1String(EffectMime::Format)};
}

QMimeData *TEffectBox::mimeData(const QList<QListWidgetItem *> &items) const
{
    // Single selection means there is at most one item, and only the first is used.
    return items.isEmpty() ? nullptr : mimeForRow(row(items.first()));
}

Qt::DropActions TEffectBox::supportedDropActions() const
{
    return Qt::CopyAction;
}

void TEffectBox::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag that enters is judged the same way as one moving over the box.
    dragMoveEvent(event);
}

void TEffectBox::dragMoveEvent(QDragMoveEvent *event)
{
    // Only the screen's effects: the box's own items are not rearranged by dragging.
    if (EffectMime::carries(event->mimeData(), EffectMime::Source::Screen))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TEffectBox::dropEvent(QDropEvent *event)
{
    std::optional<EffectMime::Dragged> dragged = EffectMime::decode(event->mimeData());
    if (!dragged || dragged->source != EffectMime::Source::Screen) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The decoded effect is destroyed when this function returns, so receivers must copy it.
    Q_EMIT effectDropped(*dragged->effect, dragged->index);
}
