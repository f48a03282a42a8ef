#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QHideEvent;
class QLabel;
class QScrollBar;
class QShowEvent;
class QVBoxLayout;
class TEffect;

// "Effect Animation": the opening and closing animations of an effect and their durations. It
// works directly on the effect it is bound to (the editor's working effect) and reports each
// change with one of its four signals. The lists are filled while the dialog is shown and
// emptied when it is hidden, so they always reflect the kind of the bound effect.
class TEffectAnimForm : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MaxDuration = 100; // tenths of a second

    explicit TEffectAnimForm(QWidget *parent = nullptr);

    // Binds the dialog to `effect` (not owned; may be null). While shown, the lists are rebuilt
    // for the new binding, as the kind may have changed.
    void SetEffect(TEffect *effect);
    TEffect *effect() const { return m_effect; }

    // Fills both lists for the bound effect's kind, selects its animations and lays out what
    // the kind uses; emptying removes the entries again. Showing and hiding run them.
    void FillLists();
    void ClearLists();

    // "0.5s": a duration in tenths, in seconds with up to three significant digits.
    static QString durationText(int tenths);

    // By list position (the button id); a closing position holds the pair-swapped code.
    QButtonGroup *openingList() const { return m_open.list; }
    QButtonGroup *closingList() const { return m_close.list; }
    QScrollBar *openDurationBar() const { return m_open.bar; }
    QScrollBar *closeDurationBar() const { return m_close.bar; }

Q_SIGNALS:
    void openChanged();
    void closeChanged();
    void openDurationChanged();
    void closeDurationChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Half
    {
        QGroupBox *group = nullptr;
        QVBoxLayout *entries = nullptr;
        QButtonGroup *list = nullptr;
        QWidget *durationRow = nullptr;
        QScrollBar *bar = nullptr;
        QLabel *value = nullptr;
    };
    Half buildHalf(const QString &title, const char *listName, const char *barName,
                   const char *labelName);
    void fillHalf(Half &half, bool closing);
    void entryToggled(bool closing, int position, bool checked);
    void durationChanged(bool closing);

    TEffect *m_effect = nullptr;
    Half m_open;
    Half m_close;
};
