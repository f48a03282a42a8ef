/*
 * Builds the transition controls and keeps them in step with the devices. Each operator action
 * writes its register through `m_context.multi()` and then redraws from the value the devices
 * report, not from the click. Views bound to LFADE, EFFAV, EFFOUT and the other registers redraw
 * those controls as reports arrive. The fade actions and the clean-cut submenu are made once in
 * the constructor and shared by several menus. The builders may run in any order, so the drawing
 * helpers skip any widget still null. `applyLayout` shows or hides the effects parts for the model
 * and emits `effectsShownChanged` only when that visibility changes.
 */
#include "panels/duna/DunaEffectsPage.h"

#include "panels/duna/DunaPanelContext.h"
#include "ui/Prompts.h"
#include "ui/controls/RegisterSlider.h"
#include "ui/controls/OperatorToggle.h"

#include <QAction>
#include <QButtonGroup>
#include <QColorDialog>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>
#include <memory>
#include <optional>
#include <utility>

using namespace Duna;

namespace {

// Looks the register up in the shared `Registers` table; the name becomes part of widget object
// names.
QString registerName(Register reg)
{
    return QLatin1String(Registers[reg].name);
}

// Signals are blocked so that redrawing from a device report does not fire the button's toggle
// handler, which would write the register back to the devices.
void setChecked(QAbstractButton *button, bool checked)
{
    const QSignalBlocker block(button);
    button->setChecked(checked);
}

// Same as the button overload: a redraw must not trigger the action, because `triggered` is wired
// to `chooseFade` and would write LFADE.
void setChecked(QAction *action, bool checked)
{
    const QSignalBlocker block(action);
    action->setChecked(checked);
}

// Checks the button whose id is `value`, or none for a value without a button (which an
// exclusive group cannot show).
void checkButton(QButtonGroup *buttons, quint32 value)
{
    // An exclusive group will not uncheck its last checked button, so exclusivity is dropped while
    // checks are set. For example, EFFOUT 5 on the three-button effect bar leaves every button
    // unchecked.
    buttons->setExclusive(false);
    for (QAbstractButton *b : buttons->buttons())
        setChecked(b, quint32(buttons->id(b)) == value);
    buttons->setExclusive(true);
}

// A typed duration in tenths of a second: "1.5" (every point removed) gives 15, "2" gives 20.
// Nothing for text that is not a number or does not fit a register value.
std::optional<quint32> typedTenths(const QString &text)
{
    // Traces: "1.5" gives tenths true and "15", so 15; "2" gives 20; ".5" gives 5; "1.2.3" gives
    // 123.
    const QString trimmed = text.trimmed();
    const bool tenths = trimmed.contains(QLatin1Char('.'));
    bool ok = false;
    const qulonglong number = QString(trimmed).remove(QLatin1Char('.')).toULongLong(&ok);
    // Empty text makes `ok` false, so `front()` is reached only on non-empty text. The
    // first-character test rejects text that the number parse would accept with a leading sign.
    if (!ok || (!trimmed.front().isDigit() && trimmed.front() != QLatin1Char('.')))
        return std::nullopt;
    // Whole seconds are multiplied by ten, so their limit is a tenth of the quint32 maximum.
    // Typing 429496729 is accepted, while 429496730 would overflow on multiplication and is
    // refused.
    constexpr qulonglong largest = std::numeric_limits<quint32>::max();
    if (number > (tenths ? largest : largest / 10))
        return std::nullopt;
    return quint32(tenths ? number : number * 10);
}

// The shortest general form of `value` with at most `digits` significant digits.
QString shortest(double value, int digits)
{
    // The 'g' format drops trailing zeros. For example, 1.0 gives "1", 25.5 with 3 digits gives
    // "25.5" and 1.25 with 2 digits gives "1.2".
    return QString::number(value, 'g', digits);
}

QColor fadeColour(const TMultiDuna &multi)
{
    // Each component is clamped to 255 because QColor takes 0..255; a reported 300 reads as 255.
    auto level = [&multi](Register reg) { return int(qMin<quint32>(multi.value(reg), 255)); };
    return QColor(level(BFCR), level(BFCG), level(BFCB));
}

QString fadeText(quint32 fade)
{
    // Caption for the fade label. All three clean-cut styles share one caption, and the chosen
    // style shows only in the menu checks.
    switch (fade) {
    case DunaEffectsPage::FadeColour:
        return QStringLiteral("Fade color");
    case DunaEffectsPage::FadeFrame:
        return QStringLiteral("Fade frame");
    case DunaEffectsPage::CleanCutFromComputer:
    case DunaEffectsPage::CleanCutFromVideo:
    case DunaEffectsPage::CleanCutFromAny:
        return QStringLiteral("Clean Cut");
    default:
        return QStringLiteral("Fade"); // a mode this panel does not know: nothing to choose
    }
}

QString fadeHint(quint32 fade)
{
    switch (fade) {
    case DunaEffectsPage::FadeColour:
        return QStringLiteral("Click to choose between several colors");
    case DunaEffectsPage::FadeFrame:
        return QStringLiteral("Click to choose fade frame time between 1s and 10s");
    case DunaEffectsPage::CleanCutFromComputer:
    case DunaEffectsPage::CleanCutFromVideo:
    case DunaEffectsPage::CleanCutFromAny:
        return QStringLiteral("Click to choose style of Clean Cut");
    default:
        return QString();
    }
}

// Relies on the three clean-cut values being consecutive, 2 through 4.
bool isCleanCut(quint32 fade)
{
    return fade >= DunaEffectsPage::CleanCutFromComputer &&
           fade <= DunaEffectsPage::CleanCutFromAny;
}

} // namespace

// Creates the actions before binding LFADE, so the first report finds them. `applyLayout` runs
// last so that `effectsShown` and the Frame action's visibility match the model before any builder
// runs.
DunaEffectsPage::DunaEffectsPage(DunaPanelContext &context, QObject *parent)
    : QObject(parent), m_context(context)
{
    createActions();
    m_context.bind(LFADE, [this] { drawFade(); });
    m_context.bind(EFFAV, [this] { drawAvailability(); });
    m_context.onLayoutChanged([this] { applyLayout(); });
    applyLayout();
}

DunaEffectsPage::~DunaEffectsPage()
{
    // The clean-cut menu is created without a parent because several menus show it, so this object
    // deletes it. The actions are children of this object and go with it.
    delete m_cleanCutMenu;
}

// The clean-cut entries live once and are shared by the fade menu, the clean-cut menu popped up
// from the fade label and the frame's Transition menu, so their checks can never disagree.
void DunaEffectsPage::createActions()
{
    // Adding this menu to another menu with `addMenu` does not transfer ownership, which is why it
    // has no parent here.
    m_cleanCutMenu = new QMenu(QStringLiteral("Clean Cut"));
    m_cleanCutMenu->setObjectName(QStringLiteral("Menu_CleanCut"));
    const std::array<QString, 3> captions = {QStringLiteral("switch from &Computer"),
                                             QStringLiteral("switch from &Video"),
                                             QStringLiteral("switch from &any")};
    for (size_t i = 0; i < captions.size(); ++i) {
        // Index 0, 1 and 2 give LFADE 2, 3 and 4.
        const quint32 fade = CleanCutFromComputer + quint32(i);
        auto *action = new QAction(captions[i], this);
        action->setObjectName(QStringLiteral("Action_LFADE_%1").arg(fade));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, fade] { chooseFade(fade); });
        m_cleanCutMenu->addAction(action);
        m_cleanCutActions[i] = action;
    }
    // Making the submenu's own entry checkable lets it show a check while any clean-cut style is
    // active (see `drawFade`).
    m_cleanCutMenu->menuAction()->setCheckable(true);

    m_colourAction = new QAction(QStringLiteral("Color"), this);
    m_colourAction->setObjectName(QStringLiteral("Action_LFADE_0"));
    m_colourAction->setCheckable(true);
    connect(m_colourAction, &QAction::triggered, this, [this] { chooseFade(FadeColour); });

    m_frameAction = new QAction(QStringLiteral("Frame"), this);
    m_frameAction->setObjectName(QStringLiteral("Action_LFADE_1"));
    m_frameAction->setCheckable(true);
    connect(m_frameAction, &QAction::triggered, this, [this] { chooseFade(FadeFrame); });

    m_transitionColour = new QAction(QStringLiteral("Fade Color"), this);
    m_transitionColour->setObjectName(QStringLiteral("Action_FadeColor"));
    m_transitionColour->setCheckable(true);
    // Writes only when LFADE differs. The redraw is still needed because clicking an already
    // checked action unchecks it, and `drawFade` puts the check back to what the devices report.
    connect(m_transitionColour, &QAction::triggered, this, [this] {
        if (m_context.multi().value(LFADE) != FadeColour)
            m_context.multi().write(LFADE, FadeColour);
        drawFade();
    });
    // `m_fadeLabel` is still null here, so only the action checks are set.
    drawFade();
}

void DunaEffectsPage::chooseFade(quint32 fade)
{
    // Remembered before the write, so `lastCleanCut` keeps the style even if the devices later
    // report another fade.
    if (isCleanCut(fade))
        m_lastCleanCut = fade;
    m_context.multi().write(LFADE, fade);
    drawFade(); // the checks show what the devices report, not the click
}

// --- effect bar ---------------------------------------------------------------------------------

QWidget *DunaEffectsPage::buildEffectBar()
{
    auto *bar = new QGroupBox(QStringLiteral("Effect"));
    bar->setObjectName(QStringLiteral("EffectBar"));
    bar->setToolTip(QStringLiteral("Output switching mode must be seamless"));
    auto *row = new QHBoxLayout(bar);
    m_effectButtons = new QButtonGroup(bar);
    const std::array<QString, 3> captions = {QStringLiteral("CUT"), QStringLiteral("FADE"),
                                             QStringLiteral("TITLE")};
    for (size_t i = 0; i < captions.size(); ++i) {
        auto *button = new QPushButton(captions[i], bar);
        button->setObjectName(QStringLiteral("Button_EFFOUT_%1").arg(i));
        button->setCheckable(true);
        // Button ids 0, 1 and 2 (CUT, FADE, TITLE) are the EFFOUT values written and matched by
        // `checkButton`.
        m_effectButtons->addButton(button, int(i));
        row->addWidget(button);
        onOperatorToggle(button, this, [this, i](bool) {
            m_context.multi().write(EFFOUT, quint32(i));
            // The pressed button shows what the devices report, not the click.
            checkButton(m_effectButtons, m_context.multi().value(EFFOUT));
        });
    }
    row->addStretch();
    // Reports from the devices move the pressed button; the click handler above redraws the same
    // way after a write.
    m_context.bind(EFFOUT,
                   [this] { checkButton(m_effectButtons, m_context.multi().value(EFFOUT)); });
    m_context.markSame(bar, {EFFOUT});
    // Stored before `applyLayout` and `drawAvailability` so that both act on the new bar.
    m_effectBar = bar;
    checkButton(m_effectButtons, m_context.multi().value(EFFOUT));
    // The bar has no parent yet, so `applyLayout` can only hide it; it is not shown until it has
    // been placed.
    applyLayout();
    drawAvailability();
    return bar;
}

// --- Effects page -------------------------------------------------------------------------------

QWidget *DunaEffectsPage::buildEffectsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("EffectsPage"));
    auto *column = new QVBoxLayout(page);

    // The bar runs 0..255 tenths of a second, so 255 is displayed as "25.5s".
    auto *duration = new RegisterSlider(QStringLiteral("Fade duration"), 255);
    duration->setObjectName(QStringLiteral("Slider_FADDUR"));
    duration->setEnterOnLeave(true);
    // For example, 15 displays as "1.5s" and 255 as "25.5s".
    duration->displayText = [](quint32 value) { return shortest(value / 10.0, 3) + u's'; };
    duration->parseText = typedTenths;
    duration->onWrite = [this](quint32 value) { m_context.multi().write(FADDUR, value); };
    // A rejected entry writes back the value the devices last reported, so the register keeps its
    // value instead of taking a new one.
    duration->onRejected = [this] {
        m_context.multi().write(FADDUR, m_context.multi().value(FADDUR));
    };
    m_context.bind(FADDUR,
                   [this, duration] { duration->showValue(m_context.multi().value(FADDUR)); });
    m_context.markSame(duration->label(), {FADDUR});
    duration->showValue(m_context.multi().value(FADDUR));
    column->addWidget(duration);

    auto *shadow = new QGroupBox(QStringLiteral("Shadow title"));
    shadow->setObjectName(QStringLiteral("Group_Shadow"));
    auto *shadowColumn = new QVBoxLayout(shadow);
    auto *onOff = new QHBoxLayout;
    auto *activity = new QButtonGroup(shadow);
    // The radio ids (1 On, 0 Off) are the SHACT values written.
    for (const auto &[caption, value] :
         {std::pair{QStringLiteral("On"), 1u}, std::pair{QStringLiteral("Off"), 0u}}) {
        auto *radio = new QRadioButton(caption, shadow);
        radio->setObjectName(QStringLiteral("Radio_SHACT_%1").arg(value));
        activity->addButton(radio, int(value));
        onOff->addWidget(radio);
        onOperatorToggle(radio, this,
                         [this, value = value](bool) { m_context.multi().write(SHACT, value); });
    }
    onOff->addStretch();
    shadowColumn->addLayout(onOff);
    // `isOn` folds any non-zero report to 1, so the On radio is checked for every non-zero SHACT.
    m_context.bind(
        SHACT, [this, activity] { checkButton(activity, m_context.multi().isOn(SHACT) ? 1 : 0); });
    checkButton(activity, m_context.multi().isOn(SHACT) ? 1 : 0);
    m_context.markSame(shadow, {SHACT});
    shadowColumn->addWidget(shadowSlider(QStringLiteral("Shadow vertical position"), SHVPO));
    shadowColumn->addWidget(shadowSlider(QStringLiteral("Shadow vertical size"), SHVSZ));
    column->addWidget(shadow);
    column->addStretch();

    m_effectsPage = page;
    drawAvailability();
    return page;
}

// The shadow follows a drag loosely (see DunaPanelContext::writeLoosely).
RegisterSlider *DunaEffectsPage::shadowSlider(const QString &caption, Register reg)
{
    // No `onWrite` is set here; writing during and after a drag is left to `writeLoosely`.
    auto *control = new RegisterSlider(caption, 255);
    control->setObjectName(QStringLiteral("Slider_") + registerName(reg));
    control->setEnterOnLeave(true);
    control->onRejected = [this, reg] {
        m_context.multi().write(reg, m_context.multi().value(reg));
    };
    m_context.bind(reg, [this, control, reg] { control->showValue(m_context.multi().value(reg)); });
    m_context.writeLoosely(control, reg);
    m_context.markSame(control->label(), {reg});
    control->showValue(m_context.multi().value(reg));
    return control;
}

// --- fade durations -----------------------------------------------------------------------------

RegisterSlider *DunaEffectsPage::buildFrameFade(const QString &caption)
{
    // The range runs 5..50 tenths of a second, which is 0.5 s to 5 s.
    auto *control = new RegisterSlider(caption, 50);
    control->setObjectName(QStringLiteral("Slider_LFRAMEDUR"));
    control->bar()->setMinimum(5);
    control->setEnterOnLeave(true);
    // For example, 50 displays as "5", 15 as "1.5" and 5 as "0.5".
    control->displayText = [](quint32 value) { return shortest(value / 10.0, 2); };
    control->parseText = typedTenths;
    control->onWrite = [this](quint32 value) { m_context.multi().write(LFRAMEDUR, value); };
    control->onRejected = [this] {
        m_context.multi().write(LFRAMEDUR, m_context.multi().value(LFRAMEDUR));
    };
    m_context.bind(LFRAMEDUR,
                   [this, control] { control->showValue(m_context.multi().value(LFRAMEDUR)); });
    m_context.markSame(control->label(), {LFRAMEDUR});
    control->showValue(10); // one second until a device reports
    return control;
}

RegisterSlider *DunaEffectsPage::buildLogoFade(const QString &caption)
{
    // The range runs 15..255 fiftieths of a second, which is 0.3 s to 5.1 s.
    auto *control = new RegisterSlider(caption, 255);
    control->setObjectName(QStringLiteral("Slider_LLOGODUR"));
    control->bar()->setMinimum(15);
    control->setEnterOnLeave(true);
    // For example, 50 displays as "1", 135 as "2.7" and 255 as "5.1".
    control->displayText = [](quint32 value) { return shortest(value * 0.02, 2); };
    // Whole seconds 1..5 only, spread over the bar's range.
    control->parseText = [](const QString &text) -> std::optional<quint32> {
        bool ok = false;
        const int seconds = text.trimmed().toInt(&ok);
        if (!ok || seconds < 1 || seconds > 5)
            return std::nullopt;
        // Each second is 60 steps, starting at 15: 1 s gives 15, 3 s gives 135 and 5 s gives 255,
        // the two ends of the bar.
        return quint32(60 * seconds - 45);
    };
    control->onWrite = [this](quint32 value) { m_context.multi().write(LLOGODUR, value); };
    control->onRejected = [this] {
        m_context.multi().write(LLOGODUR, m_context.multi().value(LLOGODUR));
    };
    m_context.bind(LLOGODUR,
                   [this, control] { control->showValue(m_context.multi().value(LLOGODUR)); });
    m_context.markSame(control->label(), {LLOGODUR});
    control->showValue(50); // one second until a device reports
    return control;
}

// --- fade choice --------------------------------------------------------------------------------

QWidget *DunaEffectsPage::buildFadeChoice()
{
    auto *choice = new QWidget;
    choice->setObjectName(QStringLiteral("FadeChoice"));
    auto *column = new QVBoxLayout(choice);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    column->addLayout(row);

    // A flat button rather than a label, so the keyboard and accessibility can click it too.
    m_fadeLabel = new QPushButton(choice);
    m_fadeLabel->setObjectName(QStringLiteral("FadeLabel"));
    m_fadeLabel->setFlat(true);
    m_fadeLabel->setAutoFillBackground(true);
    connect(m_fadeLabel, &QPushButton::clicked, this, &DunaEffectsPage::fadeLabelClicked);
    row->addWidget(m_fadeLabel);

    m_fadeMenuButton = new QToolButton(choice);
    m_fadeMenuButton->setObjectName(QStringLiteral("FadeMenuButton"));
    m_fadeMenuButton->setAccessibleName(QStringLiteral("Fade"));
    m_fadeMenuButton->setPopupMode(QToolButton::InstantPopup);
    // The fade menu belongs to its tool button, while the clean-cut submenu inside it is the
    // shared one.
    m_fadeMenu = new QMenu(m_fadeMenuButton);
    m_fadeMenu->setObjectName(QStringLiteral("Menu_Fade"));
    m_fadeMenu->addAction(m_colourAction);
    m_fadeMenu->addAction(m_frameAction);
    m_fadeMenu->addMenu(m_cleanCutMenu);
    m_fadeMenuButton->setMenu(m_fadeMenu);
    row->addWidget(m_fadeMenuButton);
    row->addStretch();

    // The second frame-fade slider: shown from the label, gone again once a drag ends.
    m_frameFadePanel = new QWidget(choice);
    m_frameFadePanel->setObjectName(QStringLiteral("FrameFadePanel"));
    auto *panelRow = new QHBoxLayout(m_frameFadePanel);
    panelRow->setContentsMargins(0, 0, 0, 0);
    RegisterSlider *frameFade = buildFrameFade(QStringLiteral(" Frame fade duration (s)"));
    frameFade->setObjectName(QStringLiteral("Slider_LFRAMEDUR_panel"));
    panelRow->addWidget(frameFade, 1);
    auto *close = new QToolButton(m_frameFadePanel);
    close->setObjectName(QStringLiteral("Button_FrameFadeClose"));
    close->setText(QStringLiteral("X"));
    close->setAccessibleName(QStringLiteral("Close"));
    panelRow->addWidget(close);
    connect(close, &QToolButton::clicked, m_frameFadePanel, &QWidget::hide);
    // Releasing the slider after a drag hides the panel, and so does the X button.
    connect(frameFade->bar(), &QScrollBar::sliderReleased, m_frameFadePanel, &QWidget::hide);
    m_frameFadePanel->hide();
    column->addWidget(m_frameFadePanel);

    // A change to any colour component refills the label while the colour fade is shown.
    m_context.bind(BFCR, [this] { drawFadeColour(); });
    m_context.bind(BFCG, [this] { drawFadeColour(); });
    m_context.bind(BFCB, [this] { drawFadeColour(); });
    m_context.markSame(m_fadeLabel, {LFADE, BFCR, BFCG, BFCB});
    // Now that the label exists, it gets its text, hint and fill. `applyLayout` then hides the
    // Frame entry for models without logos.
    drawFade();
    applyLayout();
    return choice;
}

void DunaEffectsPage::fillTransitionMenu(QMenu *menu)
{
    // There is no Frame entry here; both items are the same objects as in the fade menu, so their
    // checks agree.
    menu->addAction(m_transitionColour);
    menu->addMenu(m_cleanCutMenu);
}

void DunaEffectsPage::fadeLabelClicked()
{
    TMultiDuna &multi = m_context.multi();
    const quint32 fade = multi.value(LFADE);
    if (fade == FadeColour) {
        // The dialog starts from the reported colour, and nothing is written unless it is
        // accepted.
        QColorDialog dialog(fadeColour(multi), m_fadeLabel->window());
        if (Prompts::instance().exec(&dialog) != QDialog::Accepted)
            return;
        const QColor chosen = dialog.currentColor();
        // The three components are written one by one, so the bound views may redraw between the
        // writes.
        multi.write(BFCB, quint32(chosen.blue()));
        multi.write(BFCG, quint32(chosen.green()));
        multi.write(BFCR, quint32(chosen.red()));
    } else if (fade == FadeFrame) {
        // Each click on the label in frame mode flips the panel between shown and hidden.
        m_frameFadePanel->setVisible(m_frameFadePanel->isHidden());
    } else if (isCleanCut(fade)) {
        // Any LFADE outside 0..4 falls through, and the click does nothing.
        m_cleanCutMenu->popup(QCursor::pos());
    }
}

void DunaEffectsPage::drawFade()
{
    // The actions exist from the constructor, so they are updated before the check on the label,
    // which exists only once `buildFadeChoice` has run.
    const quint32 fade = m_context.multi().value(LFADE);
    setChecked(m_colourAction, fade == FadeColour);
    setChecked(m_frameAction, fade == FadeFrame);
    setChecked(m_transitionColour, fade == FadeColour);
    setChecked(m_cleanCutMenu->menuAction(), isCleanCut(fade));
    // For example, LFADE 3 checks only the second entry, "switch from Video".
    for (size_t i = 0; i < m_cleanCutActions.size(); ++i)
        setChecked(m_cleanCutActions[i], fade == CleanCutFromComputer + quint32(i));
    if (!m_fadeLabel)
        return;
    m_fadeLabel->setText(fadeText(fade));
    m_fadeLabel->setToolTip(fadeHint(fade));
    drawFadeColour();
}

void DunaEffectsPage::drawFadeColour()
{
    if (!m_fadeLabel)
        return;
    // Only the colour fade fills the label; the other modes show the panel's own background.
    QPalette palette =
        m_fadeLabel->parentWidget() ? m_fadeLabel->parentWidget()->palette() : QPalette();
    if (m_context.multi().value(LFADE) == FadeColour) {
        const QColor colour = fadeColour(m_context.multi());
        palette.setColor(QPalette::Button, colour);
        palette.setColor(QPalette::Window, colour);
        // Text contrast follows the fill; a fill of (0, 0, 64) has lightness below 128 and gets
        // white text.
        palette.setColor(QPalette::ButtonText, colour.lightness() < 128 ? Qt::white : Qt::black);
    }
    m_fadeLabel->setPalette(palette);
    m_fadeLabel->update();
}

// --- availability -------------------------------------------------------------------------------

void DunaEffectsPage::drawAvailability()
{
    // Widgets not built yet are skipped; `buildEffectBar` and `buildEffectsPage` call this again
    // once they exist.
    const bool available = m_context.multi().isOn(EFFAV);
    if (m_effectBar)
        m_effectBar->setEnabled(available);
    if (m_effectsPage)
        m_effectsPage->setEnabled(available);
}

void DunaEffectsPage::applyLayout()
{
    // A null layout is treated as a model with neither effects nor logos.
    const auto layout = m_context.layout();
    const bool effects = layout && layout->effects;
    // A bar not placed yet is only hidden: showing it would open it as a window of its own.
    if (m_effectBar && (m_effectBar->parentWidget() || !effects))
        m_effectBar->setVisible(effects);
    m_frameAction->setVisible(layout && layout->logos);
    if (m_frameFadePanel && !(layout && layout->logos))
        m_frameFadePanel->hide();
    // The signal fires only on a change. Since the flag starts false, the constructor's call emits
    // only when the model has effects.
    if (std::exchange(m_effectsShown, effects) != effects)
        Q_EMIT effectsShownChanged(effects);
}
