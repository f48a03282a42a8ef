// The effect keys of the mixer control panel, the "Effects" page that edits the current key,
// its preview, and the fade colour of the "Transition" page.
#include "panels/rivo/TRivo_main.h"

#include "panels/rivo/RivoPanelTexts.h"
#include "ui/Prompts.h"
#include "ui/controls/RegisterSlider.h"
#include "ui/controls/OperatorToggle.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Rivo;
namespace E = RivoEffects;

namespace {

// Copies the bytes of a string_view into a QString as Latin-1, passing the size so the view needs
// no terminating null.
QString latin(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Shared title for one key, used by menu titles, menu sections, the "Currently" entries and the
// page label; for example, key 3 gives "Key n°3".
QString keyTitle(int key)
{
    return QStringLiteral("Key n°%1").arg(key);
}

// Changes the check state without emitting toggled or clicked, so showing device values on a
// button never runs the handlers that write values back.
void setChecked(QAbstractButton *button, bool checked)
{
    // The blocker re-enables the button's signals when it goes out of scope at the end of the
    // function.
    const QSignalBlocker block(button);
    button->setChecked(checked);
}

// A register level 0..255 as a fraction; anything above counts as the top.
double level(quint32 value)
{
    // For example, 128 gives 128/255 ≈ 0.502, and 300 is clamped to 255, which gives 1.0.
    return qMin<quint32>(value, 255) / 255.0;
}

// The small picture of the screen on the "Effects" page: the key's window as it opens or
// closes.
class EffectPreview : public QWidget
{
public:
    // Set by the owner; while it is empty, painting does nothing.
    std::function<void(QPainter &, const QRectF &)> draw;

    QSize sizeHint() const override { return {160, 90}; }

protected:
    // Hands the callback a rectangle one pixel narrower and shorter than the widget, so strokes on
    // its right and bottom edges stay inside the widget.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (draw)
            draw(painter, QRectF(rect()).adjusted(0, 0, -1, -1));
    }
};

} // namespace

// --- the keys -----------------------------------------------------------------------------------

QWidget *TRivo_main::buildEffectKeys()
{
    // Builds one checkable key button and one down-arrow chooser for each slot of m_effectButtons,
    // then a "Currently" button; the size of m_effectButtons fixes the number of keys.
    auto *panel = new QGroupBox;
    panel->setObjectName(QStringLiteral("GroupBox_effect_keys"));
    auto *row = new QHBoxLayout(panel);
    // Keys are numbered from 1, and the button for key n is stored at index n-1.
    for (int key = 1; key <= int(m_effectButtons.size()); ++key) {
        auto *button = new QPushButton(panel);
        button->setObjectName(QStringLiteral("SpeedButton_Effet%1").arg(key));
        button->setToolTip(QStringLiteral("Push TAKE to Validate"));
        button->setCheckable(true);
        button->setMinimumWidth(96);
        // Each button carries its own key number into effectKeyClicked, with true when pressed and
        // false when released.
        onOperatorToggle(button, this, [this, key](bool down) { effectKeyClicked(key, down); });
        // The context menu comes from the right button and from the keyboard's menu key.
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        // durationMenu returns null when the key's effect has no duration; no menu is shown then,
        // but the page is still brought forward.
        connect(button, &QWidget::customContextMenuRequested, this, [this, key] {
            if (QMenu *menu = durationMenu(key))
                menu->exec(QCursor::pos());
            // exec blocks until the menu closes, so the tab switch happens after any duration has
            // been chosen.
            showEffectsTab();
        });
        auto *choose = new QToolButton(panel);
        choose->setObjectName(QStringLiteral("SpeedButton_EffetMenu%1").arg(key));
        choose->setArrowType(Qt::DownArrow);
        choose->setAccessibleName(QStringLiteral("Effect of key %1").arg(key));
        // popup does not block, unlike the duration menu's exec above.
        connect(choose, &QToolButton::clicked, this,
                [this, key] { effectMenu(key)->popup(QCursor::pos()); });
        row->addWidget(button);
        row->addWidget(choose);
        m_effectButtons[size_t(key - 1)] = button;
    }
    auto *currently = new QPushButton(QStringLiteral("Currently"), panel);
    currently->setObjectName(QStringLiteral("SpeedButton_Currently"));
    currently->setToolTip(QStringLiteral("Slide Current Effect on Effect Keys"));
    connect(currently, &QPushButton::clicked, this,
            [this] { currentlyMenu()->popup(QCursor::pos()); });
    row->addWidget(currently);
    row->addStretch();
    m_labelViews.push_back([this] { drawEffectKeys(); });

    // Slot 7 follows the device's current effect.
    for (const auto &[reg, member] : RivoEffectKeys::order()) {
        // The register is copied into r because a C++17 lambda cannot capture a structured
        // binding.
        bind(reg, [this, r = reg] {
            m_effectKeys.deviceReported(r, m_multi.value(r));
            if (m_effectPreview)
                m_effectPreview->update();
        });
    }

    // Each timer tick advances the preview's opening or closing by one step.
    m_effectAnimation.setInterval(EffectAnimationMs);
    connect(&m_effectAnimation, &QTimer::timeout, this, &TRivo_main::effectAnimationTick);
    return panel;
}

// Pressing makes the key current. Releasing clears the current key only when the released key is
// that key, so releasing another key leaves it alone. The captions are then redrawn, the preview
// plays opening on press and closing on release, and the page is brought forward.
void TRivo_main::effectKeyClicked(int key, bool down)
{
    if (down)
        m_effectKeys.press(key);
    else if (key == m_effectKeys.current())
        m_effectKeys.release();
    drawEffectKeys();
    startEffectAnimation(down);
    showEffectsTab();
}

// Releasing the mouse over a key brings its page to the front once the mixers can be set.
void TRivo_main::showEffectsTab()
{
    // The page is brought forward only after it has been built and the mixers report ready.
    if (m_effectsTab && m_multi.Ready())
        m_tabs->setCurrentWidget(m_effectsTab);
}

// Sets every key's caption from m_effectKeys and checks only the current key's button, then
// refreshes the "Effects" page.
void TRivo_main::drawEffectKeys()
{
    for (int key = 1; key <= int(m_effectButtons.size()); ++key) {
        QPushButton *button = m_effectButtons[size_t(key - 1)];
        button->setText(m_effectKeys.caption(key));
        setChecked(button, m_effectKeys.current() == key);
    }
    drawEffectsTab();
}

// Each call deletes the previous popup held in m_keyMenu, which durationMenu and currentlyMenu
// share, so only one of these menus exists at a time. A key number outside the keys yields an
// empty menu.
QMenu *TRivo_main::effectMenu(int key)
{
    delete m_keyMenu;
    m_keyMenu = new QMenu(this);
    m_keyMenu->setObjectName(QStringLiteral("PopupMenu_effect"));
    if (!RivoEffectKeys::isKey(key))
        return m_keyMenu;
    m_keyMenu->setTitle(keyTitle(key));
    m_keyMenu->addSection(keyTitle(key));
    const RivoEffectKey &values = m_effectKeys.key(key);
    // Index of the table entry that matches the key's effect; the action at that index is the one
    // shown checked.
    const int checked = E::entryOf(values.NumEffByNumKey, values.EFFECT_OPEN_DISABLED);
    // Submenus are created on first use and indexed by the name's position in E::Submenus, so
    // entries sharing a submenu name end up together, in table order.
    std::array<QMenu *, E::Submenus.size()> submenus{};
    for (size_t i = 0; i < E::Entries.size(); ++i) {
        const E::MenuEntry &entry = E::Entries[i];
        QMenu *menu = m_keyMenu;
        if (!entry.submenu.empty()) {
            const auto sub =
                size_t(std::find(E::Submenus.begin(), E::Submenus.end(), entry.submenu) -
                       E::Submenus.begin());
            if (!submenus[sub])
                submenus[sub] = m_keyMenu->addMenu(latin(entry.submenu));
            menu = submenus[sub];
        }
        QAction *action = menu->addAction(latin(entry.caption));
        action->setObjectName(QStringLiteral("Effect_%1").arg(i));
        // The effect code is stored on the action as its "Tag" property.
        action->setProperty("Tag", entry.effect);
        action->setToolTip(latin(entry.hint));
        action->setCheckable(true);
        action->setChecked(int(i) == checked);
        // The lambda captures the table index i, not the effect code, so chooseEffect receives an
        // entry number.
        connect(action, &QAction::triggered, this, [this, key, i] { chooseEffect(key, int(i)); });
    }
    return m_keyMenu;
}

// When the changed key is the current one, the opening animation restarts so the preview shows the
// new effect.
void TRivo_main::chooseEffect(int key, int entry)
{
    m_effectKeys.chooseEffect(key, entry);
    drawEffectKeys();
    if (key == m_effectKeys.current())
        startEffectAnimation(true);
}

// The null return comes before the old menu is deleted, so the previous menu survives when there
// is no duration to offer. Each entry is checked when the key's EFFDUR equals its tenths.
QMenu *TRivo_main::durationMenu(int key)
{
    if (!RivoEffectKeys::isKey(key) || !E::hasDuration(m_effectKeys.key(key).NumEffByNumKey))
        return nullptr;
    delete m_keyMenu;
    m_keyMenu = new QMenu(this);
    m_keyMenu->setObjectName(QStringLiteral("PopupMenu_duration"));
    m_keyMenu->setTitle(keyTitle(key));
    m_keyMenu->addSection(keyTitle(key));
    for (const E::DurationChoice &choice : E::Durations) {
        QAction *action = m_keyMenu->addAction(latin(choice.caption));
        action->setObjectName(QStringLiteral("Duration_%1").arg(choice.tenths));
        action->setCheckable(true);
        action->setChecked(m_effectKeys.key(key).EFFDUR == choice.tenths);
        // Choosing a duration writes it and refreshes only the page; the key captions are not
        // redrawn here.
        connect(action, &QAction::triggered, this, [this, key, tenths = choice.tenths] {
            m_effectKeys.setDuration(key, tenths);
            drawEffectsTab();
        });
    }
    return m_keyMenu;
}

// One entry per key; choosing one copies the current effect into that key and redraws the
// captions.
QMenu *TRivo_main::currentlyMenu()
{
    delete m_keyMenu;
    m_keyMenu = new QMenu(this);
    m_keyMenu->setObjectName(QStringLiteral("PopupMenu_currently"));
    for (int key = 1; key <= int(m_effectButtons.size()); ++key) {
        QAction *action = m_keyMenu->addAction(keyTitle(key));
        action->setObjectName(QStringLiteral("CopyToKey%1").arg(key));
        connect(action, &QAction::triggered, this, [this, key] {
            m_effectKeys.copyCurrentInto(key);
            drawEffectKeys();
        });
    }
    return m_keyMenu;
}

// --- the "Effects" page -------------------------------------------------------------------------

RegisterSlider *TRivo_main::effectSlider(const QString &caption, Register reg, int maximum)
{
    // A slider for one register. User writes go through m_effectKeys, a rejected entry sends the
    // register's current value again, and every device update is shown on the slider.
    auto *control = new RegisterSlider(caption, maximum);
    control->setObjectName(
        QStringLiteral("Slider_%1").arg(QLatin1String(RivoRegisterInfos[reg].name)));
    control->onWrite = [this, reg](quint32 value) { m_effectKeys.setValue(reg, value); };
    control->onRejected = [this, reg] { m_multi.write(reg, m_multi.value(reg)); };
    bind(reg, [this, control, reg] { control->showValue(m_multi.value(reg)); });
    markSameOn(control->label(), {reg});
    return control;
}

// The page's fields are filled as it is built, and the final drawEffectKeys call reads all of
// them, so that call must stay last.
QWidget *TRivo_main::buildEffectsTab()
{
    auto *page = new QWidget;
    m_effectsTab = page;
    auto *grid = new QGridLayout(page);

    auto *head = new QHBoxLayout;
    m_effectKeyLabel = new QLabel(page);
    m_effectKeyLabel->setObjectName(QStringLiteral("Label_key"));
    m_effectName = new QLabel(page);
    m_effectName->setObjectName(QStringLiteral("Label_effect_name"));
    auto *preview = new EffectPreview;
    preview->setObjectName(QStringLiteral("PaintBox_effect"));
    preview->setMinimumSize(160, 90);
    // The key's window is centred at the EFFPA/EFFPB fractions of the screen and sized by the
    // EFFPC/EFFPD fractions; its opening or closing frame is then painted in blue.
    preview->draw = [this](QPainter &painter, const QRectF &screen) {
        painter.fillRect(screen, Qt::black);
        const RivoEffectKey &k = m_effectKeys.key(m_effectKeys.current());
        // Sizes of 0 are one-to-one: drawn as half the screen.
        const double w = k.EFFPC ? level(k.EFFPC) * screen.width() : screen.width() / 2;
        const double h = k.EFFPD ? level(k.EFFPD) * screen.height() : screen.height() / 2;
        QRectF window(0, 0, w, h);
        // EFFPA = 0 puts the centre on the left edge and 255 puts it on the right edge; EFFPB
        // works the same way vertically.
        window.moveCenter({screen.left() + level(k.EFFPA) * screen.width(),
                           screen.top() + level(k.EFFPB) * screen.height()});
        const quint32 code = m_effectOpening ? k.EFFOPEN : k.EFFCLOSE;
        // The frame depends on the opening or closing code and on m_effectShown, the animation's
        // progress from 0 to 1.
        const E::Frame frame = E::frameAt(code, m_effectOpening, m_effectShown, window, screen);
        painter.setClipRect(screen);
        painter.setOpacity(frame.opacity);
        for (const QRectF &part : frame.visible)
            painter.fillRect(part.intersected(frame.window), QColor(90, 160, 230));
    };
    m_effectPreview = preview;
    head->addWidget(m_effectKeyLabel);
    head->addWidget(m_effectName, 1);
    head->addWidget(preview);
    grid->addLayout(head, 0, 0, 1, 3);

    // Duration.
    auto *timing = new QGroupBox(QStringLiteral("Time"), page);
    auto *timingRows = new QGridLayout(timing);
    // The range is in tenths of a second: 5..250 means 0.5 s to 25.0 s.
    m_effectTime = effectSlider(QStringLiteral("Time"), EFFDUR, 250);
    m_effectTime->bar()->setMinimum(5);
    // For example, 35 is shown as "3.5 s", and the value E::Hold is shown as "Hold".
    m_effectTime->displayText = [](quint32 v) {
        return v == E::Hold ? QStringLiteral("Hold")
                            : QString::number(v / 10.0, 'f', 1) + QStringLiteral(" s");
    };
    // Text with a dot is read as tenths once the dot is removed, and text without one as whole
    // seconds. So "3.5 s" gives 35 and "3" gives 30, while "0.2" gives 2, which is below 5 and is
    // rejected.
    m_effectTime->parseText = [](const QString &text) -> std::optional<quint32> {
        QString digits = text;
        digits.remove(QStringLiteral(" s"));
        const bool tenths = digits.contains(QLatin1Char('.'));
        digits.remove(QLatin1Char('.'));
        bool ok = false;
        const uint n = digits.trimmed().toUInt(&ok);
        // The product is taken in 64 bits so a large typed number cannot wrap around into the
        // accepted range.
        const quint64 value = tenths ? n : quint64(n) * 10;
        return ok && value >= 5 && value <= 250 ? std::optional<quint32>(quint32(value))
                                                : std::nullopt;
    };
    timingRows->addWidget(m_effectTime, 0, 0, 1, 4);
    // The slider and the preset buttons are kept together so that holding can disable them all at
    // once.
    m_effectTimeControls = {m_effectTime};
    int column = 0;
    // The presets write tenths: 1s writes 10, 3s writes 30 and 5s writes 50.
    for (quint32 seconds : {1u, 3u, 5u}) {
        auto *button = new QPushButton(QStringLiteral("%1s").arg(seconds), timing);
        button->setObjectName(QStringLiteral("Button_effect_%1s").arg(seconds));
        connect(button, &QPushButton::clicked, this,
                [this, seconds] { m_effectKeys.setValue(EFFDUR, seconds * 10); });
        timingRows->addWidget(button, 1, column++);
        m_effectTimeControls.push_back(button);
    }
    m_holding = new QPushButton(QStringLiteral("Holding"), timing);
    m_holding->setObjectName(QStringLiteral("Button_holding"));
    m_holding->setCheckable(true);
    connect(m_holding, &QPushButton::toggled, this, [this](bool on) {
        m_effectKeys.setHolding(on);
        drawEffectsTab();
    });
    timingRows->addWidget(m_holding, 1, column);
    grid->addWidget(timing, 1, 0);

    // The window: position and size, one-to-one toggles.
    auto *window = new QGroupBox(QStringLiteral("Window"), page);
    auto *windowRows = new QVBoxLayout(window);
    windowRows->addWidget(effectSlider(QStringLiteral("Horizontal position"), EFFPA));
    windowRows->addWidget(effectSlider(QStringLiteral("Vertical position"), EFFPB));
    // Slots 0 and 1 hold the first window's sizes and slots 2 and 3 the second window's;
    // drawEffectsTab reads them in the order EFFPC, EFFPD, EFFPM, EFFPN.
    m_effectSizes[0] = effectSlider(QStringLiteral("Horizontal Size"), EFFPC);
    m_effectSizes[1] = effectSlider(QStringLiteral("Vertical Size."), EFFPD);
    m_linkSizes = new QCheckBox(QStringLiteral("Linked sizes"), window);
    m_linkSizes->setObjectName(QStringLiteral("CheckBox_link_sizes"));
    for (int i = 0; i < 2; ++i) {
        const Register own = i ? EFFPD : EFFPC;
        const Register other = i ? EFFPC : EFFPD;
        // Replaces the onWrite set by effectSlider. With "Linked sizes" checked, a single write
        // gives both size registers the same value.
        m_effectSizes[size_t(i)]->onWrite = [this, own, other](quint32 value) {
            m_effectKeys.setValue(own, value);
            if (m_linkSizes->isChecked())
                m_effectKeys.setValue(other, value);
        };
        windowRows->addWidget(m_effectSizes[size_t(i)]);
    }
    windowRows->addWidget(m_linkSizes);
    auto *toggles = new QHBoxLayout;
    // The first two toggles each set one size register; the third sets every size.
    static constexpr std::array<const char *, 3> OneToOne = {"1:1 H.", "1:1 V.", "1:1 All"};
    for (size_t i = 0; i < OneToOne.size(); ++i) {
        auto *toggle = new QPushButton(QLatin1String(OneToOne[i]), window);
        toggle->setObjectName(QStringLiteral("Button_one_to_one%1").arg(i));
        toggle->setCheckable(true);
        // i is 0 for EFFPC, 1 for EFFPD and 2 for all sizes.
        connect(toggle, &QPushButton::toggled, this, [this, i](bool on) {
            if (i == 2)
                m_effectKeys.setAllOneToOne(on);
            else
                m_effectKeys.setOneToOne(i ? EFFPD : EFFPC, on);
            drawEffectsTab();
        });
        toggles->addWidget(toggle);
        m_oneToOne[i] = toggle;
    }
    windowRows->addLayout(toggles);
    grid->addWidget(window, 1, 1);

    // Mask, shadow, edge and inlay.
    auto *mask = new QGroupBox(QStringLiteral("Mask"), page);
    auto *maskRows = new QVBoxLayout(mask);
    maskRows->addWidget(effectSlider(QStringLiteral("Intensity"), EFFPE));
    maskRows->addWidget(effectSlider(QStringLiteral("Mask H. position"), EFFPE));
    maskRows->addWidget(effectSlider(QStringLiteral("Mask V. position"), EFFPF));
    maskRows->addWidget(effectSlider(QStringLiteral("Mask H. size"), EFFPG));
    maskRows->addWidget(effectSlider(QStringLiteral("Mask V. size"), EFFPH));
    maskRows->addWidget(effectSlider(QStringLiteral("Shadow size"), EFFPI));
    maskRows->addWidget(effectSlider(QStringLiteral("Edge Color"), EFFPJ));
    auto *inlay = new QGroupBox(QStringLiteral("Inlay"), mask);
    inlay->setObjectName(QStringLiteral("RadioGroup_EFFOPT"));
    auto *inlayRow = new QHBoxLayout(inlay);
    auto *inlayButtons = new QButtonGroup(inlay);
    // The "Normal" radio writes 0 to EFFOPT and the "Inlay" radio writes 4.
    for (int item = 0; item < 2; ++item) {
        auto *radio =
            new QRadioButton(item ? QStringLiteral("Inlay") : QStringLiteral("Normal"), inlay);
        radio->setObjectName(QStringLiteral("RadioButton_inlay%1").arg(item));
        inlayButtons->addButton(radio, item);
        inlayRow->addWidget(radio);
        onOperatorToggle(radio, this,
                         [this, item](bool) { m_effectKeys.setValue(EFFOPT, item ? 4 : 0); });
    }
    // Exclusivity is turned off during the update because an exclusive group will not uncheck its
    // checked button. A value that matches neither 0 nor 4 therefore leaves both radios unchecked.
    bind(EFFOPT, [this, inlayButtons] {
        const quint32 option = m_multi.value(EFFOPT);
        inlayButtons->setExclusive(false);
        for (QAbstractButton *b : inlayButtons->buttons())
            setChecked(b, (inlayButtons->id(b) ? 4u : 0u) == option);
        inlayButtons->setExclusive(true);
    });
    markSameOn(inlay, {EFFOPT});
    maskRows->addWidget(inlay);
    grid->addWidget(mask, 1, 2);

    // The second window of a double picture-in-picture.
    auto *second = new QGroupBox(QStringLiteral("Second window"), page);
    auto *secondRows = new QGridLayout(second);
    struct SecondRow
    {
        const char *caption;
        Register reg;
    };
    // The sliders are laid out two per row: entry 0 goes to (0,0), entry 1 to (0,1) and entry 2 to
    // (1,0).
    static constexpr SecondRow SecondRows[] = {
        {"2nd H. position", EFFPK},      {"2nd V. position", EFFPL},
        {"2nd H. size", EFFPM},          {"2nd V. size", EFFPN},
        {"2nd mask H. position", EFFPO}, {"2nd mask V. position", EFFPP},
        {"2nd mask H. size", EFFPQ},     {"2nd mask V. size", EFFPR},
    };
    int line = 0;
    for (const SecondRow &row : SecondRows) {
        RegisterSlider *control = effectSlider(QLatin1String(row.caption), row.reg);
        // The second window's size sliders fill slots 2 and 3, which the one-to-one toggles
        // disable.
        if (row.reg == EFFPM)
            m_effectSizes[2] = control;
        if (row.reg == EFFPN)
            m_effectSizes[3] = control;
        secondRows->addWidget(control, line / 2, line % 2);
        ++line;
    }
    grid->addWidget(second, 2, 0, 1, 3);

    // Opening and closing animations.
    auto animations = [this, page](const QString &title, const auto &captions, Register reg,
                                   Register duration, const QString &prefix, bool opening) {
        auto *group = new QGroupBox(title, page);
        group->setObjectName(
            QStringLiteral("RadioGroup_%1").arg(QLatin1String(RivoRegisterInfos[reg].name)));
        auto *rows = new QGridLayout(group);
        auto *buttons = new QButtonGroup(group);
        for (int code = 0; code < int(captions.size()); ++code) {
            auto *radio = new QRadioButton(latin(captions[size_t(code)]), group);
            radio->setObjectName(prefix + QString::number(code));
            buttons->addButton(radio, code);
            // Eight radios fill each column: code 9 goes to row 1, column 1. The duration slider
            // takes row 8 across two columns.
            rows->addWidget(radio, code % 8, code / 8);
            // Choosing a code writes it and replays the animation in this group's direction.
            onOperatorToggle(radio, this, [this, reg, code, opening](bool) {
                m_effectKeys.setValue(reg, quint32(code));
                startEffectAnimation(opening); // the effect test shows the new choice
            });
        }
        bind(reg, [this, buttons, reg] {
            const quint32 value = m_multi.value(reg);
            buttons->setExclusive(false);
            for (QAbstractButton *b : buttons->buttons())
                setChecked(b, quint32(buttons->id(b)) == value);
            buttons->setExclusive(true);
        });
        markSameOn(group, {reg});
        RegisterSlider *time = effectSlider(opening ? QStringLiteral("Opening duration")
                                                    : QStringLiteral("Closing duration"),
                                            duration);
        rows->addWidget(time, 8, 0, 1, 2);
        return std::pair{group, buttons};
    };
    auto [openings, openingButtons] =
        animations(QStringLiteral("Opening"), E::Openings, EFFOPEN, EFFOPNDUR,
                   QStringLiteral("RadioButton_Open"), true);
    auto [closings, closingButtons] =
        animations(QStringLiteral("Closing"), E::Closings, EFFCLOSE, EFFCLSDUR,
                   QStringLiteral("RadioButton_Close"), false);
    // Kept so that drawEffectsTab can disable the opening that the current effect excludes.
    m_openings = openingButtons;
    m_closings = closingButtons;
    grid->addWidget(openings, 3, 0, 1, 2);
    grid->addWidget(closings, 3, 2);
    grid->setRowStretch(4, 1);

    drawEffectKeys();
    return page;
}

// What the page shows of the current key: its number and effect, the toggles' states, and the
// opening choice its effect leaves out.
void TRivo_main::drawEffectsTab()
{
    // Nothing to refresh before the page has been built.
    if (!m_effectsTab)
        return;
    const bool any = m_effectKeys.hasCurrent();
    const RivoEffectKey &k = m_effectKeys.key(m_effectKeys.current());
    m_effectKeyLabel->setText(any ? keyTitle(m_effectKeys.current()) : QStringLiteral("NO Key"));
    m_effectName->setText(any ? E::effectName(k.NumEffByNumKey, k.EFFECT_OPEN_DISABLED)
                              : QString());
    const bool holding = m_effectKeys.holding();
    setChecked(m_holding, holding);
    m_holding->setEnabled(any);
    // While holding, the time slider and presets are disabled; the Holding button itself is
    // enabled only when a key is current.
    for (QWidget *control : m_effectTimeControls)
        control->setEnabled(!holding);
    const std::array<Register, 4> sizes = {EFFPC, EFFPD, EFFPM, EFFPN};
    // A size register set one-to-one disables its slider.
    for (size_t i = 0; i < sizes.size(); ++i)
        m_effectSizes[i]->setEnabled(!m_effectKeys.oneToOne(sizes[i]));
    setChecked(m_oneToOne[0], m_effectKeys.oneToOne(EFFPC));
    setChecked(m_oneToOne[1], m_effectKeys.oneToOne(EFFPD));
    // "1:1 All" is shown checked only when all four sizes are one-to-one, including the second
    // window's.
    setChecked(m_oneToOne[2], std::all_of(sizes.begin(), sizes.end(),
                                          [this](Register r) { return m_effectKeys.oneToOne(r); }));
    // The opening radios are named "RadioButton_Open" followed by their code, so the radio whose
    // name equals EFFECT_OPEN_DISABLED is disabled. With no current key, every radio stays
    // enabled.
    for (QAbstractButton *b : m_openings->buttons())
        b->setEnabled(!any || b->objectName() != k.EFFECT_OPEN_DISABLED);
    m_effectPreview->update();
}

// --- the effect animation -----------------------------------------------------------------------

void TRivo_main::startEffectAnimation(bool opening)
{
    // Opening starts hidden at 0 and grows to 1; closing starts at 1 and shrinks to 0. Calling
    // this again resets the progress.
    m_effectOpening = opening;
    m_effectShown = opening ? 0.0 : 1.0;
    m_effectAnimation.start();
    if (m_effectPreview)
        m_effectPreview->update();
}

// One step of the running animation; its duration is the key's opening or closing duration in
// tenths of a second (none: it ends at once).
void TRivo_main::effectAnimationTick()
{
    const RivoEffectKey &k = m_effectKeys.key(m_effectKeys.current());
    const quint32 tenths = m_effectOpening ? k.EFFOPNDUR : k.EFFCLSDUR;
    // A duration of 0 gives a step of 1, which ends the animation on the first tick. With 20
    // tenths (2 s) and a 40 ms interval, for example, each step is 0.02, so the animation takes 50
    // ticks.
    const double step = tenths ? double(EffectAnimationMs) / (double(tenths) * 100.0) : 1.0;
    // Clamping makes the last step land exactly on 0 or 1, which keeps the equality test below
    // reliable.
    m_effectShown = std::clamp(m_effectShown + (m_effectOpening ? step : -step), 0.0, 1.0);
    if (m_effectShown == (m_effectOpening ? 1.0 : 0.0))
        m_effectAnimation.stop();
    if (m_effectPreview)
        m_effectPreview->update();
}

// --- the fade colour ----------------------------------------------------------------------------

QWidget *TRivo_main::buildFadeColour(QGroupBox *transitions)
{
    // The swatch shows the BCFRED/BCFGREEN/BCFBLUE colour. It is repainted whenever any of these
    // registers changes, and once here for the current values.
    auto *swatch = new QLabel;
    swatch->setObjectName(QStringLiteral("Shape_fadecolor"));
    swatch->setFixedSize(32, 20);
    swatch->setAutoFillBackground(true);
    swatch->setToolTip(QStringLiteral("Fade color"));
    auto draw = [this, swatch] {
        // Values above 255 are clamped so QColor always gets a valid channel.
        auto c = [this](Register reg) { return int(qMin<quint32>(m_multi.value(reg), 255)); };
        QPalette p = swatch->palette();
        p.setColor(QPalette::Window, QColor(c(BCFRED), c(BCFGREEN), c(BCFBLUE)));
        swatch->setPalette(p);
    };
    for (Register reg : {BCFRED, BCFGREEN, BCFBLUE})
        bind(reg, draw);
    draw();
    // The colour fade's radio button (it has already written LFADEM := 0) opens the dialog.
    const auto buttons = transitions->findChildren<QRadioButton *>();
    for (size_t i = 0; i < RivoPanelTexts::Transitions.size() && i < size_t(buttons.size()); ++i) {
        if (RivoPanelTexts::Transitions[i].code == 0)
            onOperatorToggle(buttons[qsizetype(i)], this, [this](bool) { chooseFadeColour(); });
    }
    return swatch;
}

void TRivo_main::chooseFadeColour()
{
    auto c = [this](Register reg) { return int(qMin<quint32>(m_multi.value(reg), 255)); };
    // The dialog opens on the current fade colour; unless it is accepted, no register is written.
    QColorDialog dialog(QColor(c(BCFRED), c(BCFGREEN), c(BCFBLUE)), this);
    if (Prompts::instance().exec(&dialog) != QDialog::Accepted)
        return;
    const QColor chosen = dialog.currentColor();
    // Each 0..255 channel of the chosen colour is written to its own register.
    m_multi.write(BCFBLUE, quint32(chosen.blue()));
    m_multi.write(BCFGREEN, quint32(chosen.green()));
    m_multi.write(BCFRED, quint32(chosen.red()));
}
