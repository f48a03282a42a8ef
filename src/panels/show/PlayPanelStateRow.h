#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QGridLayout;
class QLineEdit;
class QToolButton;
class QWidget;

// One slot's line on the "Rivo State" tab: its name, the inputs on main and preview with their
// freeze buttons, the take indicator, the effect on the device and the stop-holding button.
// The row only shows what it is given; the panel reads the drivers and acts on the buttons.
class PlayPanelStateRow
{
public:
    struct View
    {
        bool active = false;
        bool rivo = true;
        QString main;
        QString preview;
        bool taking = false;
        QString effect;
        bool freezeMain = false;
        bool freezePreview = false;
        bool holds = false;
        bool lost = false; // the device left the running show
        bool late = false; // its last confirmation did not come in time
    };

    // Creates the widgets of slot `slot` (1..16) into `grid` at `row`, owned by `owner`.
    PlayPanelStateRow(int slot, QWidget *owner, QGridLayout *grid, int row);

    std::function<void(bool down)> OnFreezeMain;
    std::function<void(bool down)> OnFreezePreview;
    std::function<void()> OnStop;

    void setName(const QString &name);
    QString name() const;
    void show(const View &view);

    QLineEdit *nameEdit() const { return m_name; }
    QToolButton *freezeMainButton() const { return m_freezeM; }
    QToolButton *freezePreviewButton() const { return m_freezeP; }
    QToolButton *stopButton() const { return m_stop; }

private:
    QLineEdit *m_name;
    QLineEdit *m_main;
    QToolButton *m_freezeM;
    QLineEdit *m_prev;
    QToolButton *m_freezeP;
    QLineEdit *m_take;
    QLineEdit *m_effect;
    QToolButton *m_stop;
};
