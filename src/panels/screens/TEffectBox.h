#pragma once

#include "panels/screens/AnimationClock.h"
#include "panels/screens/AnimationStrips.h"
#include "show/TEffectList.h"

#include <QListWidget>
#include <QPixmap>

#include <memory>

class TEffect;

// The live show's box of ready-made effects: a read-only list over an effect list it owns, one
// item per effect captioned with the effect's name, its icon the effect's animated preview.
// Items are dragged out onto the effect screen (the drag carries the effect); effects dragged
// from the screen may be dropped here, which the owner handles (effectDropped).
//
// The animation is started and stopped by the owner; while the box is hidden it does not run
// even when started, and it resumes when the box is shown again. Like the effect screen's, it
// only wakes when an item's frame changes (AnimationClock).
class TEffectBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TEffectBox(QWidget *parent = nullptr);
    ~TEffectBox() override;

    // Removes every item and its effect.
    void ClearEffects();
    // Appends the effect (the box takes it over) and an item captioned with its name; returns
    // the row.
    int AddEffect(std::unique_ptr<TEffect> effect);
    // Renames item and effect.
    void RenameItem(int row, const QString &name);
    void DeleteItem(int row);
    // None outside the rows.
    TEffect *Effect(int row) const;
    // Copies an effect into an item (Assign: the item keeps its name).
    void StoreEffect(int row, const TEffect &effect);
    QString FileName() const { return m_list->FileName(); }
    void SetFileName(const QString &fileName) { m_list->setFileName(fileName); }
    // Loads the list from FileName and rebuilds the items; false (and an empty box) when the
    // file is not a valid effect list.
    bool Load(QString *error = nullptr);
    bool Save(QString *error = nullptr);
    // First item whose effect has that name, -1 when none has.
    int IndexOfName(const QString &name) const;
    TEffectList &list() { return *m_list; }

    // The small animation frames (see AnimationStrips); without any, items show no icon.
    void SetImages(const QList<QPixmap> &images);
    void SetImages(const AnimationStrips::Frames &frames);
    const AnimationStrips::Frames &images() const { return m_images; }
    void StartTimer();
    void StopTimer();
    bool timerStarted() const { return m_started; }
    bool isAnimating() const { return m_clock.isRunning(); }
    int frameCounter() const { return m_clock.counter(); }
    bool phase() const { return m_clock.phase(); }
    void tick();

    // The drag an item starts.
    QMimeData *mimeForRow(int row) const;

Q_SIGNALS:
    // An effect from screen `screenIndex` was dropped on the box; `effect` is valid during the
    // call only.
    void effectDropped(const TEffect &effect, int screenIndex);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
    Qt::DropActions supportedDropActions() const override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void rebuildItems();
    void runTimerIfWanted();
    QList<const TEffect *> animatedEffects() const;

    std::unique_ptr<TEffectList> m_list;
    AnimationStrips::Frames m_images;
    bool m_started = false;
    AnimationClock m_clock;
};
