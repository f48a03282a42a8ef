#pragma once

#include "devices/duna/DunaRegisters.h"

#include <QObject>

#include <array>

class DunaPanelContext;
class QAbstractButton;
class QAction;
class QButtonGroup;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;
class RegisterSlider;

// The transition controls of the Duna-range panel: the CUT / FADE / TITLE bar, the "Effects"
// page (fade duration, shadow title), the fade colour / frame / clean-cut choice beside the
// input bar with its Controls ▸ Transition entries, and the frame and logo fade sliders the
// Logo & Frame page shares.
//
// Every control writes its register through the context's aggregator and is redrawn by the
// views it binds there. The bar and the page exist only for models with effects and act only
// while the devices report effects available (EFFAV); the "Frame" fade exists only for models
// with logos. The frame owns the widgets returned by the builders, each called once (the
// slider builders as often as needed), and keeps this object alive while it runs the views.
class DunaEffectsPage : public QObject
{
    Q_OBJECT
public:
    // LFADE values.
    enum Fade : quint32 {
        FadeColour = 0,
        FadeFrame = 1,
        CleanCutFromComputer = 2,
        CleanCutFromVideo = 3,
        CleanCutFromAny = 4,
    };

    explicit DunaEffectsPage(DunaPanelContext &context, QObject *parent = nullptr);
    ~DunaEffectsPage() override;

    QWidget *buildEffectBar();
    QWidget *buildEffectsPage();
    QWidget *buildFadeChoice();
    // Adds "Fade Color" and the clean-cut entries; their checks follow LFADE.
    void fillTransitionMenu(QMenu *menu);

    // Frame fade LFRAMEDUR 5..50 (tenths of a second) and logo fade LLOGODUR 15..255
    // (fiftieths of a second), with their display and typing rules.
    RegisterSlider *buildFrameFade(const QString &caption);
    RegisterSlider *buildLogoFade(const QString &caption);

    // Whether the model shows the effect bar and the Effects page: the frame shows or hides the
    // page's tab from this (a page inside a tab widget cannot hide its own tab).
    bool effectsShown() const { return m_effectsShown; }
    // The clean-cut style chosen last (LFADE 2..4).
    quint32 lastCleanCut() const { return m_lastCleanCut; }

Q_SIGNALS:
    void effectsShownChanged(bool shown);

private:
    void createActions();
    void chooseFade(quint32 fade);
    void fadeLabelClicked();
    void drawFade();
    void drawFadeColour();
    void drawAvailability();
    void applyLayout();
    RegisterSlider *shadowSlider(const QString &caption, Duna::Register reg);

    DunaPanelContext &m_context;
    bool m_effectsShown = false;
    quint32 m_lastCleanCut = CleanCutFromComputer;

    QWidget *m_effectBar = nullptr;
    QButtonGroup *m_effectButtons = nullptr;
    QWidget *m_effectsPage = nullptr;

    QPushButton *m_fadeLabel = nullptr;
    QToolButton *m_fadeMenuButton = nullptr;
    QWidget *m_frameFadePanel = nullptr;
    QMenu *m_fadeMenu = nullptr;
    QMenu *m_cleanCutMenu = nullptr;
    QAction *m_colourAction = nullptr;
    QAction *m_frameAction = nullptr;
    QAction *m_transitionColour = nullptr;
    std::array<QAction *, 3> m_cleanCutActions{}; // LFADE 2, 3, 4
};
