// Menus, labels and the customisation files of the mixer control panel.
#include "panels/rivo/TRivo_main.h"

#include "panels/common/PanelMenus.h"
#include "panels/common/RecentFiles.h"
#include "panels/rivo/RivoLogoTabs.h"
#include "panels/rivo/RivoPanelTexts.h"
#include "panels/rivo/TForm_Settings_Matrix.h"
#include "ui/LabelPrompt.h"
#include "ui/Prompts.h"
#include "ui/controls/RegisterSlider.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>

using namespace Rivo;
namespace T = RivoPanelTexts;

namespace {

// Looked up inside m_folder: readFiles loads the customisation from this file at start-up, and
// closing writes it back there when m_userFileWriteBack allows it.
const QString UserFileName = QStringLiteral("Rivo_USR.ini");
// Also inside m_folder: RivoLogoTiming::loadOrRepair reads it in readFiles, and this file never
// writes it.
const QString LogoFileName = QStringLiteral("Rivo_LOGO.ini");
// "&Files" lists the recent files after its sixth entry.
constexpr int RecentAfter = 6;

using PanelMenus::addNamed;

} // namespace

// The order of this list is the search order of action(). Every entry is a pointer that buildMenus
// sets, so menus and action() must not be used before buildMenus has run.
QList<QMenu *> TRivo_main::menus() const
{
    return {m_filesMenu, m_modeMenu, m_controlsMenu, m_customizeMenu, m_settingsMenu};
}

// Gets a menu item by its object name, such as "RenameInput3", so that applyLabels can reach items
// that buildMenus did not keep in fields. It returns the first match in menus() order, or nullptr.
QAction *TRivo_main::action(const QString &name) const
{
    for (QMenu *menu : menus()) {
        // findChild also looks inside submenus, such as the "Customize" groups and the choice
        // submenus.
        if (auto *found = menu->findChild<QAction *>(name))
            return found;
        // An action the menu lists but does not own is not one of its children. This second pass
        // finds such actions by name.
        for (QAction *a : menu->actions()) {
            if (a->objectName() == name)
                return a;
        }
    }
    return nullptr;
}

// A submenu of exclusive items that write `reg` := their code and follow its reports.
QMenu *TRivo_main::choiceMenu(QMenu *parent, const QString &title, Register reg,
                              const QList<std::pair<QString, int>> &items, const QString &name)
{
    // PanelMenus builds the exclusive items. The first lambda writes the chosen code to every
    // mixer in m_multi, and the second lambda gives the register value that the check marks
    // follow.
    auto choice = PanelMenus::choiceMenu(
        parent, title, name, items, [this, reg](quint32 code) { m_multi.write(reg, code); },
        [this, reg] { return m_multi.value(reg); });
    // The view is tied to the register's reports. A mixer that changes the value on its own moves
    // the check mark too, not only a click in the menu.
    bind(reg, choice.view);
    return choice.menu;
}

void TRivo_main::buildMenus()
{
    m_filesMenu = m_menuBar->addMenu(QStringLiteral("&Files"));
    // Each object name set here is the key that action() and applyLabels use to find the item
    // again.
    m_filesMenu->setObjectName(QStringLiteral("Files1"));
    connect(addNamed(m_filesMenu, QStringLiteral("New"), QStringLiteral("New1")), &QAction::triggered, this, &TRivo_main::menuNew);
    connect(addNamed(m_filesMenu, QStringLiteral("Open"), QStringLiteral("Open1")), &QAction::triggered, this, &TRivo_main::menuOpen);
    connect(addNamed(m_filesMenu, QStringLiteral("Save Customize"), QStringLiteral("SaveCustomize1")), &QAction::triggered, this, &TRivo_main::menuSave);
    connect(addNamed(m_filesMenu, QStringLiteral("Save Customize as"), QStringLiteral("SaveCustomizeas1")), &QAction::triggered, this, &TRivo_main::menuSaveAs);
    QMenu *curves = m_filesMenu->addMenu(QStringLiteral("SE Curves"));
    curves->setObjectName(QStringLiteral("SECurves1"));
    // The soft-edge curves of the embedded page: the main window connects them to it.
    addNamed(curves, QStringLiteral("Load SE Curves"), QStringLiteral("LoadSECurves1"));
    addNamed(curves, QStringLiteral("Save SE Curves"), QStringLiteral("SaveSECurves1"));
    m_filesMenu->addSeparator();
    connect(addNamed(m_filesMenu, QStringLiteral("Exit"), QStringLiteral("Exit1")), &QAction::triggered, this, [this] {
        if (onExit)
            onExit();
    });
    // The recent-file entries go after RecentAfter items of "&Files", with the extension "kvr".
    // When a listed file opens it becomes the save path. When it fails to open, an error is shown
    // and false goes back to RecentFiles.
    m_recent = new RecentFiles(m_filesMenu, RecentAfter, QStringLiteral("kvr"), [this](const QString &path) {
        if (openCustomisation(path)) {
            m_customPath = path;
            return true;
        }
        Prompts::instance().error(this, QStringLiteral("%1 is not a customization file of this program.")
                                            .arg(QDir::toNativeSeparators(path)));
        return false;
    });

    m_modeMenu = m_menuBar->addMenu(QStringLiteral("Mode"));
    m_modeMenu->setObjectName(QStringLiteral("Mode1"));
    connect(addNamed(m_modeMenu, QStringLiteral("Mixer"), QStringLiteral("Mixer1")), &QAction::triggered, this, [this] {
        // EDSEB is written to 0 before MTRXMOD by both the Mixer and the Matrix items. Only the
        // MTRXMOD value and the page shown differ between them.
        m_multi.write(EDSEB, 0);
        m_multi.write(MTRXMOD, 0);
        showMatrix(false);
        if (onShowMixer)
            onShowMixer();
    });
    QAction *matrix = addNamed(m_modeMenu, QStringLiteral("Matrix"), QStringLiteral("Matrix1"));
    connect(matrix, &QAction::triggered, this, [this] {
        m_multi.write(EDSEB, 0);
        m_multi.write(MTRXMOD, 1);
        showMatrix(true);
        // The matrix panel lives in the same tab as the mixer's controls.
        if (onShowMatrix)
            onShowMatrix();
        else if (onShowMixer)
            onShowMixer();
    });
    // Embedded only switches the page. It writes no register, unlike Mixer and Matrix.
    QAction *embedded = addNamed(m_modeMenu, QStringLiteral("Embedded"), QStringLiteral("Embedded1"));
    connect(embedded, &QAction::triggered, this, [this] {
        if (onShowEmbedded)
            onShowEmbedded();
    });
    // One mode at a time is checked; the mixers' EDSEB reports and the matrix panel decide which.
    auto *modes = new QActionGroup(m_modeMenu);
    // All three Mode items join a single QActionGroup, so checking one unchecks the others.
    for (QAction *item : m_modeMenu->actions()) {
        item->setCheckable(true);
        modes->addAction(item);
    }
    // The check starts on Mixer, before any mixer has reported.
    m_modeMenu->actions().constFirst()->setChecked(true); // "Mixer"

    m_controlsMenu = m_menuBar->addMenu(QStringLiteral("&Controls"));
    m_controlsMenu->setObjectName(QStringLiteral("Controls1"));
    choiceMenu(m_controlsMenu, QStringLiteral("2:2 &Pull-down"), EPD, {{QStringLiteral("Auto"), 1}, {QStringLiteral("Off"), 0}}, QStringLiteral("Pulldown"));
    choiceMenu(m_controlsMenu, QStringLiteral("No input signal autolock"), EIPSIGP, {{QStringLiteral("On"), 1}, {QStringLiteral("Off"), 0}}, QStringLiteral("Autolock"));
    choiceMenu(m_controlsMenu, QStringLiteral("Autotake"), TAKEAUTO, {{QStringLiteral("On"), 1}, {QStringLiteral("Off"), 0}}, QStringLiteral("Autotake"));
    // The caption and code list is built once and used by two menus: the transition of output 1
    // (LFADEM) and of output 2 (LFADEP).
    QList<std::pair<QString, int>> transitions;
    for (const auto &kind : T::Transitions)
        transitions.append({T::transitionCaption(kind), kind.code});
    QMenu *transition = choiceMenu(m_controlsMenu, QStringLiteral("Transition"), LFADEM, transitions, QStringLiteral("Transition"));
    // "Fade color ..." writes its code like the others, then asks for the colour.
    for (int i = 0; i < transitions.size(); ++i) {
        // The choice items are looked up as "Transition_<index>". Only the item whose code is 0
        // also gets chooseFadeColour. It still writes its code through its choice connection.
        QAction *item = transition->findChild<QAction *>(QStringLiteral("Transition_%1").arg(i));
        if (item && transitions[i].second == 0)
            connect(item, &QAction::triggered, this, &TRivo_main::chooseFadeColour);
    }
    choiceMenu(m_controlsMenu, QStringLiteral("Transition output 2"), LFADEP, transitions, QStringLiteral("Transition2"));
    QList<std::pair<QString, int>> syncLoss;
    for (const auto &item : T::SyncLossItems)
        syncLoss.append({item.caption.empty() ? QStringLiteral("Input %1").arg(item.code - 3) : QString::fromLatin1(item.caption.data(), qsizetype(item.caption.size())), item.code});
    choiceMenu(m_controlsMenu, QStringLiteral("Input Sync-loss"), FRAMEALERT, syncLoss, QStringLiteral("SyncLoss"));
    m_controlsMenu->addSeparator();
    // Nothing is written unless the prompt is confirmed. ERAPOS is then set to 1 on every mixer in
    // m_multi.
    connect(addNamed(m_controlsMenu, QStringLiteral("&Erase all memories"), QStringLiteral("Eraseallmemories1")), &QAction::triggered, this, [this] {
        if (Prompts::instance().confirm(this, QStringLiteral("Are you sure you want erase all memories ?"),
                                            Prompts::Erases::Yes))
            m_multi.write(ERAPOS, 1);
    });
    connect(addNamed(m_controlsMenu, QStringLiteral("&Default values"), QStringLiteral("Defaultvalues1")), &QAction::triggered, this, [this] {
        if (Prompts::instance().confirm(this, QStringLiteral("Are you sure you want default value ?"),
                                            Prompts::Erases::Yes))
            m_multi.write(FRESET, 1);
    });
    choiceMenu(m_controlsMenu, QStringLiteral("Demo mode"), DEMO, {{QStringLiteral("Yes"), 1}, {QStringLiteral("No"), 0}}, QStringLiteral("Demo"));
    QMenu *setup = m_controlsMenu->addMenu(QStringLiteral("&RS232/LAN Setup"));
    setup->setObjectName(QStringLiteral("RS232LANSetup1"));
    // The COM items are exclusive. Choosing one only changes m_custom.Port, with nothing sent to
    // the mixers. applyLabels puts the check back on the item whose text equals Port.
    m_portGroup = new QActionGroup(setup);
    for (int n = 1; n <= RivoCustomisation::PortCount; ++n) {
        QAction *port = addNamed(setup, QStringLiteral("COM%1").arg(n), QStringLiteral("COM%1").arg(n));
        port->setCheckable(true);
        m_portGroup->addAction(port);
        connect(port, &QAction::triggered, this, [this, n] { m_custom.Port = QStringLiteral("COM%1").arg(n); });
    }
    // LAN/Setup gets no handler here.
    addNamed(setup, QStringLiteral("LAN/Setup"), QStringLiteral("LANSetup1"));

    m_customizeMenu = m_menuBar->addMenu(QStringLiteral("C&ustomize"));
    m_customizeMenu->setObjectName(QStringLiteral("Customize1"));
    // Describes one "Customize" submenu: its title, the prefix of its item names, how many items
    // it has, and the rename method that each item calls with its 1-based number.
    struct Group
    {
        const char *title;
        const char *name;
        int count;
        void (TRivo_main::*rename)(int);
    };
    static constexpr Group Groups[] = {
        {"Input", "Input", InputCount, &TRivo_main::renameInput},
        {"Frame", "Frame", 6, &TRivo_main::renameFrame},
        {"Logo", "Logo", 8, &TRivo_main::renameLogo},
        {"Audio", "Audio", 8, &TRivo_main::renameAudio},
        {"Output", "Output", 2, &TRivo_main::renameOutput},
    };
    for (const Group &g : Groups) {
        QMenu *menu = m_customizeMenu->addMenu(QLatin1String(g.title));
        for (int n = 1; n <= g.count; ++n) {
            // The item is created with no text. applyLabels gives it the current label, looking it
            // up by a name such as "RenameFrame4".
            QAction *item = addNamed(menu, QString(), QStringLiteral("Rename%1%2").arg(QLatin1String(g.name)).arg(n));
            const auto rename = g.rename;
            // The pointer to member is copied into the lambda, because g refers to the static
            // table.
            connect(item, &QAction::triggered, this, [this, rename, n] { (this->*rename)(n); });
        }
        menu->addSeparator();
        const QString group = QLatin1String(g.name);
        connect(addNamed(menu, QStringLiteral("Default"), QStringLiteral("Default%1").arg(group)), &QAction::triggered, this, [this, group] {
            // A default-built RivoCustomisation supplies the default names. Only the group whose
            // "Default" item was chosen is copied from it.
            const RivoCustomisation defaults;
            if (group == QLatin1String("Input"))
                m_custom.inputNames = defaults.inputNames;
            else if (group == QLatin1String("Audio"))
                m_custom.audioNames = defaults.audioNames;
            else if (group == QLatin1String("Output"))
                m_custom.outputNames = defaults.outputNames;
            else {
                // Frame and logo names share frameLogoNames. Entries 1..2 and 11 upward are
                // frames, 3..10 are logos, and entry 0 is never reset here. For example, the Frame
                // "Default" copies entries 1, 2, 11, 12, and so on.
                const bool frames = group == QLatin1String("Frame");
                for (int i = 1; i < FrameLogoCount; ++i) {
                    const bool isFrame = i <= 2 || i >= 11;
                    if (isFrame == frames)
                        m_custom.frameLogoNames[size_t(i)] = defaults.frameLogoNames[size_t(i)];
                }
            }
            applyLabels();
        });
    }
    m_customizeMenu->addSeparator();
    connect(addNamed(m_customizeMenu, QStringLiteral("General Default"), QStringLiteral("GeneralDefault1")), &QAction::triggered, this, &TRivo_main::GeneralDefault);

    m_settingsMenu = m_menuBar->addMenu(QStringLiteral("Settings"));
    m_settingsMenu->setObjectName(QStringLiteral("Settings1"));
    connect(addNamed(m_settingsMenu, QStringLiteral("Settings"), QStringLiteral("MatrixSettings1")),
            &QAction::triggered, this, [this] { m_matrixSettings->open(); });
}

// --- labels -----------------------------------------------------------------------------------

QString TRivo_main::inputName(int input) const
{
    // Input 0 is the fixed "Black" source. It cannot be renamed and is not part of inputNames.
    if (input == 0)
        return QStringLiteral("Black");
    // An input outside 1..InputCount gives an empty name.
    return input >= 1 && input <= InputCount ? m_custom.inputNames[size_t(input - 1)] : QString();
}

// Asks until the answer fits; a cancel keeps the label.
void TRivo_main::askLabel(const QString &title, QString &label)
{
    // Labels are redrawn only when the prompt reports a change. A cancelled prompt leaves
    // everything as it was.
    if (LabelPrompt::ask(this, title, label))
        applyLabels();
}

void TRivo_main::renameInput(int n)
{
    if (n >= 1 && n <= InputCount)
        askLabel(QStringLiteral("Change the button' label INPUT %1").arg(n), m_custom.inputNames[size_t(n - 1)]);
}

void TRivo_main::renameFrame(int n)
{
    // Frames 1 and 2 are stored at the same index. Frames 3..6 are stored at n + 8, so Frame 3
    // goes to entry 11 and Frame 6 to entry 14.
    if (n >= 1 && n <= 6)
        askLabel(QStringLiteral("Change the button' label Frame %1").arg(n),
                 m_custom.frameLogoNames[size_t(n <= 2 ? n : n + 8)]);
}

void TRivo_main::renameLogo(int n)
{
    // Logo n is stored at entry n + 2, so Logo 1 is at 3 and Logo 8 is at 10.
    if (n >= 1 && n <= 8)
        askLabel(QStringLiteral("Change the button' label Logo %1").arg(n), m_custom.frameLogoNames[size_t(n + 2)]);
}

void TRivo_main::renameAudio(int n)
{
    if (n >= 1 && n <= 8)
        askLabel(QStringLiteral("Change the button' label AUDIO %1").arg(n), m_custom.audioNames[size_t(n - 1)]);
}

void TRivo_main::renameOutput(int n)
{
    if (n >= 1 && n <= 2)
        askLabel(QStringLiteral("Change the label Output %1").arg(n), m_custom.outputNames[size_t(n - 1)]);
}

void TRivo_main::resetInput(int n)
{
    if (n < 1 || n > InputCount)
        return;
    // Resets only the one label, from the list of default input names, and leaves all other
    // customisation untouched.
    m_custom.inputNames[size_t(n - 1)] = RivoCustomisation::defaultInputNames()[size_t(n - 1)];
    applyLabels();
}

void TRivo_main::GeneralDefault()
{
    // Resets the four name lists and keeps everything else in m_custom, such as Port.
    const RivoCustomisation defaults;
    m_custom.inputNames = defaults.inputNames;
    m_custom.frameLogoNames = defaults.frameLogoNames;
    m_custom.audioNames = defaults.audioNames;
    m_custom.outputNames = defaults.outputNames;
    applyLabels();
}

void TRivo_main::applyLabels()
{
    // m_strip has InputCount + 1 entries. Entry 0 shows "Black".
    for (int input = 0; input <= InputCount; ++input)
        m_strip[size_t(input)]->setText(LabelPrompt::caption(inputName(input)));
    for (int input = 1; input <= InputCount; ++input) {
        m_inputHeaders[size_t(input - 1)]->setText(inputName(input));
        m_audio[size_t(input - 1)].name->setText(audioName(input));
        for (int side = 0; side < 2; ++side)
            m_audioSource[size_t(side)][size_t(input - 1)]->setText(LabelPrompt::caption(audioName(input)));
    }
    for (int side = 0; side < 2; ++side) {
        m_outputGroups[size_t(side)]->setTitle(LabelPrompt::caption(outputName(side + 1)));
        m_audioGroups[size_t(side)]->setTitle(LabelPrompt::caption(outputName(side + 1)));
    }
    if (m_reference) {
        // The reference list is rebuilt only when its size is not InputCount + 1. After that only
        // the item texts change, so the current selection is kept.
        if (m_reference->count() != InputCount + 1) {
            m_reference->clear();
            for (int n = 0; n <= InputCount; ++n)
                m_reference->addItem(QString());
        }
        m_reference->setItemText(0, QStringLiteral("Internal Rate"));
        for (int n = 1; n <= InputCount; ++n)
            m_reference->setItemText(n, inputName(n) + QStringLiteral(" Rate"));
    }
    // Menu captions follow the labels.
    for (int n = 1; n <= InputCount; ++n) {
        // Names past the last item that was created, such as "RenameLogo9", find no action and are
        // skipped.
        if (QAction *a = action(QStringLiteral("RenameInput%1").arg(n)))
            a->setText(LabelPrompt::caption(inputName(n)));
        if (QAction *a = action(QStringLiteral("RenameAudio%1").arg(n)))
            a->setText(LabelPrompt::caption(audioName(n)));
        if (QAction *a = action(QStringLiteral("RenameLogo%1").arg(n)))
            a->setText(LabelPrompt::caption(frameLogoName(n + 2)));
        // The sync-loss item for input n is looked up under n + 3, the same offset used when its
        // captions were built.
        if (QAction *a = action(QStringLiteral("SyncLoss_%1").arg(n + 3)))
            a->setText(LabelPrompt::caption(inputName(n)));
    }
    for (int n = 1; n <= 6; ++n) {
        if (QAction *a = action(QStringLiteral("RenameFrame%1").arg(n)))
            a->setText(LabelPrompt::caption(frameLogoName(n <= 2 ? n : n + 8)));
    }
    for (int n = 1; n <= 2; ++n) {
        if (QAction *a = action(QStringLiteral("RenameOutput%1").arg(n)))
            a->setText(LabelPrompt::caption(outputName(n)));
    }
    // Only the COM item whose text equals the stored Port is checked.
    for (QAction *port : m_portGroup->actions())
        port->setChecked(port->text() == m_custom.Port);
    // m_labelViews holds the redraws that the tabs registered for text that shows input or frame
    // names.
    for (const auto &view : m_labelViews)
        view();
    // Frame and logo names reach the transition and sync-loss menus and every choice list.
    if (m_logos)
        m_logos->applyNames();
}

// --- files ------------------------------------------------------------------------------------

bool TRivo_main::openCustomisation(const QString &path)
{
    // On a failed load, m_custom and the labels are left as they were, and the caller shows the
    // error.
    const auto loaded = RivoCustomisation::load(path);
    if (!loaded)
        return false;
    m_custom = *loaded;
    applyLabels();
    return true;
}

bool TRivo_main::saveCustomisation(const QString &path)
{
    return m_custom.save(path);
}

void TRivo_main::menuNew()
{
    const QString port = m_custom.Port; // a setting of this machine, not of the customisation
    m_custom = RivoCustomisation();
    m_custom.Port = port;
    m_customPath.clear();
    m_effectKeys.resetAll(); // key 1 pressed: the defaults go to the mixers
    applyLabels();
}

void TRivo_main::menuOpen()
{
    const QString path = Prompts::instance().openFileName(
        this, QStringLiteral("Open Your Customization"), m_folder,
        QStringLiteral("Your customization (*.kvr)"));
    if (path.isEmpty())
        return;
    // A file that fails to load does not become the save path and does not join the recent files.
    if (!openCustomisation(path)) {
        Prompts::instance().error(this, QStringLiteral("%1 is not a customization file of this program.")
                                            .arg(QDir::toNativeSeparators(path)));
        return;
    }
    m_customPath = path;
    m_recent->remember(path);
}

void TRivo_main::menuSave()
{
    // With no path yet, Save goes through Save As. Save As sets the path and then calls back here,
    // so it does not loop.
    if (m_customPath.isEmpty()) {
        menuSaveAs();
        return;
    }
    if (!saveCustomisation(m_customPath))
        Prompts::instance().error(this, QStringLiteral("The customization cannot be saved to %1.")
                                            .arg(QDir::toNativeSeparators(m_customPath)));
}

void TRivo_main::menuSaveAs()
{
    const QString path = Prompts::instance().saveFileName(
        this, QStringLiteral("Save Your Customization"), m_folder,
        QStringLiteral("Your customization (*.kvr)"), QStringLiteral("kvr"));
    if (path.isEmpty())
        return;
    // The new path is kept, and is remembered as recent, before the save runs, even if the save
    // then fails.
    m_customPath = path;
    m_recent->remember(path);
    menuSave();
}

QStringList TRivo_main::recentFiles() const
{
    return m_recent->files();
}

// --- start-up and closing ----------------------------------------------------------------------

void TRivo_main::initStep(int subStep)
{
    // subStep indexes frameLogoNames. A value outside 0..FrameLogoCount-1 is ignored.
    if (subStep < 0 || subStep >= FrameLogoCount)
        return;
    const QString name = m_custom.frameLogoNames[size_t(subStep)];
    // Entry 0 is both a frame and a logo, so its name goes into both choice lists. Entries 1..2
    // and 11 upward go only to frames, and 3..10 only to logos.
    const bool frame = subStep <= 2 || subStep >= 11;
    const bool logo = subStep == 0 || (subStep >= 3 && subStep <= 10);
    if (frame)
        m_frameChoices << name;
    if (logo)
        m_logoChoices << name;
}

void TRivo_main::initStage(int stage)
{
    // The stages run in order 0, 1, 2: labels, then refreshing the registers and repainting, then
    // connection state and the strip. Any other stage number does nothing.
    switch (stage) {
    case 0:
        applyLabels();
        break;
    case 1:
        m_multi.RefreshSame();
        repaintSame();
        break;
    case 2:
        showConnection();
        drawStrip();
        break;
    default:
        break;
    }
}

void TRivo_main::readFiles()
{
    const QString userFile = QDir(m_folder).filePath(UserFileName);
    const auto loaded = RivoCustomisation::load(userFile);
    // A user file that is missing or does not load keeps the customisation that is already in
    // m_custom.
    if (loaded)
        m_custom = *loaded;
    // m_userFileWriteBack is told whether the user file loaded. Its allowed() later decides
    // whether closing writes the file back.
    m_userFileWriteBack.read(userFile, loaded.has_value());
    m_logoTiming = RivoLogoTiming::loadOrRepair(QDir(m_folder).filePath(LogoFileName));
}

void TRivo_main::closing()
{
    // The customisation goes back to the user file only when m_userFileWriteBack allows it.
    if (m_userFileWriteBack.allowed())
        m_custom.save(QDir(m_folder).filePath(UserFileName)); // a failed save changes nothing
}
