// Menus, labels and the customisation files of the Duna-range panel.
#include "panels/duna/TDuna_main.h"

#include "panels/common/PanelMenus.h"
#include "panels/common/RecentFiles.h"
#include "panels/duna/DunaEffectsPage.h"
#include "panels/duna/DunaModels.h"
#include "panels/duna/DunaStandby.h"
#include "panels/duna/TForm_HD15_PIN_ASSIGNEMENT.h"
#include "ui/LabelPrompt.h"
#include "ui/Prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

using namespace Duna;
using PanelMenus::addNamed;

namespace {
// Besides naming the start-up file, this bare name with no folder becomes m_customisationFile at
// start-up and on closing. Unless the last chosen file is the same bare name, the next Save then
// goes through Save as.
const QString UserFileName = QStringLiteral("duna_USR.ini");
const QString LogoFileName = QStringLiteral("duna_LOGO.ini");
const QString FileFilter = QStringLiteral("Your customization (*.kvd)");
} // namespace

QList<QMenu *> TDuna_main::menus() const
{
    return {m_filesMenu, m_controlsMenu, m_customizeMenu, m_hd15Menu};
}

QAction *TDuna_main::action(const QString &name) const
{
    // Menus are searched in the order menus() gives. findChild also searches submenus, and the
    // first match wins.
    for (QMenu *menu : menus()) {
        if (menu->menuAction()->objectName() == name)
            return menu->menuAction();
        if (auto *found = menu->findChild<QAction *>(name))
            return found;
    }
    return nullptr;
}

void TDuna_main::buildMenus()
{
    // Must run after m_effects exists, because the Transition submenu is filled from it below.
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("MainMenu_Duna"));

    m_filesMenu = m_menuBar->addMenu(QStringLiteral("Files"));
    m_filesMenu->setObjectName(QStringLiteral("Duna_Files"));
    // New starts from a copy of the current customisation and resets its labels, while Default
    // below starts from a fresh one with applyDefaults. Both go through setCustomisation, so every
    // caption is rebuilt.
    connect(addNamed(m_filesMenu, QStringLiteral("New"), QStringLiteral("Duna_New")),
            &QAction::triggered, this, [this] {
                DunaCustomisation labels = m_labels;
                labels.resetLabels();
                setCustomisation(labels);
            });
    connect(addNamed(m_filesMenu, QStringLiteral("Open"), QStringLiteral("Duna_Open")),
            &QAction::triggered, this, &TDuna_main::menuOpen);
    connect(addNamed(m_filesMenu, QStringLiteral("Save"), QStringLiteral("Duna_Save")),
            &QAction::triggered, this, &TDuna_main::menuSave);
    connect(addNamed(m_filesMenu, QStringLiteral("Save as"), QStringLiteral("Duna_SaveAs")),
            &QAction::triggered, this, &TDuna_main::menuSaveAs);
    // The recent files are listed after the first four entries.
    m_recent = new RecentFiles(m_filesMenu, 4, QStringLiteral("kvd"), [this](const QString &path) {
        // Returning false leaves both file names as they were. On success the two names match, so
        // Save writes straight back to this file.
        if (!openCustomisation(path))
            return false;
        m_customisationFile = path;
        m_lastChosenFile = path;
        return true;
    });
    m_filesMenu->addSeparator();
    connect(addNamed(m_filesMenu, QStringLiteral("Exit"), QStringLiteral("Duna_Exit")),
            &QAction::triggered, this, [this] {
                // Exit does nothing unless an onExit callback has been set.
                if (onExit)
                    onExit();
            });

    m_controlsMenu = m_menuBar->addMenu(QStringLiteral("Controls"));
    m_controlsMenu->setObjectName(QStringLiteral("Duna_Controls"));
    auto choice = [this](QMenu *parent, const QString &title, Register reg,
                         const QList<std::pair<QString, int>> &items, const QString &name) {
        // Each item writes its code to reg when chosen, and the check mark is taken from the
        // register's value. bind reruns the view whenever reg changes, so the check follows
        // changes made elsewhere.
        auto made = PanelMenus::choiceMenu(
            parent, title, name, items, [this, reg](quint32 code) { m_multi.write(reg, code); },
            [this, reg] { return m_multi.value(reg); });
        bind(reg, made.view);
        return made.menu;
    };
    choice(m_controlsMenu, QStringLiteral("2:2 Pull-down"), EPD,
           {{QStringLiteral("Auto"), 1}, {QStringLiteral("Off"), 0}}, QStringLiteral("Duna_PullDown"));
    m_autoFrame = choice(m_controlsMenu, QStringLiteral("Auto Frame"), AUTOFRAME,
                         {{QStringLiteral("On"), 1}, {QStringLiteral("Off"), 0}},
                         QStringLiteral("Duna_AutoFrame"))
                      ->menuAction();
    // The autolock is written inverted and shows no check mark.
    QMenu *autolock = m_controlsMenu->addMenu(QStringLiteral("No input signal autolock"));
    autolock->setObjectName(QStringLiteral("Duna_Autolock"));
    connect(addNamed(autolock, QStringLiteral("On"), QStringLiteral("Duna_Autolock_On")),
            &QAction::triggered, this, [this] { m_multi.write(EISP, 0); });
    connect(addNamed(autolock, QStringLiteral("Off"), QStringLiteral("Duna_Autolock_Off")),
            &QAction::triggered, this, [this] { m_multi.write(EISP, 1); });
    QMenu *transition = m_controlsMenu->addMenu(QStringLiteral("Transition"));
    transition->setObjectName(QStringLiteral("Duna_Transition"));
    m_effects->fillTransitionMenu(transition);

    QMenu *locking = m_controlsMenu->addMenu(QStringLiteral("Key locking"));
    locking->setObjectName(QStringLiteral("Duna_KeyLocking"));
    QAction *menusLock = addNamed(locking, QStringLiteral("Menus"), QStringLiteral("Duna_LockMenus"));
    QAction *inputLock = addNamed(locking, QStringLiteral("Input"), QStringLiteral("Duna_LockInput"));
    QAction *allLock = addNamed(locking, QStringLiteral("All Lock"), QStringLiteral("Duna_LockAll"));
    for (QAction *a : {menusLock, inputLock, allLock})
        a->setCheckable(true);
    // Bit 0 is Menus and bit 1 is Input, and All Lock is checked only for exactly 3. For example,
    // 1 checks Menus alone, while 3 checks all three.
    auto showLock = [this, menusLock, inputLock, allLock] {
        const quint32 lock = m_multi.value(LOCK);
        menusLock->setChecked((lock & 1u) != 0);
        inputLock->setChecked((lock & 2u) != 0);
        allLock->setChecked(lock == 3);
    };
    connect(menusLock, &QAction::triggered, this, [this, showLock] {
        // Triggering a checkable action flips its own check, so showLock sets all three from the
        // register again. For example, with Input locked (2), Menus writes 3 and All Lock becomes
        // checked as well.
        m_multi.write(LOCK, m_multi.value(LOCK) ^ 1u);
        showLock();
    });
    connect(inputLock, &QAction::triggered, this, [this, showLock] {
        m_multi.write(LOCK, m_multi.value(LOCK) ^ 2u);
        showLock();
    });
    connect(allLock, &QAction::triggered, this, [this, showLock] {
        // Any value below 3 becomes 3 and anything else becomes 0, so 1 goes to 3 and 3 goes to 0.
        m_multi.write(LOCK, m_multi.value(LOCK) < 3 ? 3 : 0);
        showLock();
    });
    // Redraws the checks when LOCK changes from outside these entries.
    bind(LOCK, showLock);
    // The stand-by entries go into Controls after Key locking, and m_standby owns them.
    m_standby = std::make_unique<DunaStandby::Functions>(*this, this);
    m_standby->buildMenu(m_controlsMenu);
    m_controlsMenu->addSeparator();
    connect(addNamed(m_controlsMenu, QStringLiteral("Erase all memories"),
                     QStringLiteral("Duna_EraseAll")),
            &QAction::triggered, this, [this] {
                // ERAPOS is written only when the operator confirms, and FRESET below follows the
                // same rule.
                if (Prompts::instance().confirm(this,
                                                QStringLiteral("Are you sure you want erase all memories ?"),
                                                Prompts::Erases::Yes))
                    m_multi.write(ERAPOS, 1);
            });
    connect(addNamed(m_controlsMenu, QStringLiteral("Default values"),
                     QStringLiteral("Duna_DefaultValues")),
            &QAction::triggered, this, [this] {
                if (Prompts::instance().confirm(this,
                                                QStringLiteral("Are you sure you want default value ?"),
                                                Prompts::Erases::Yes))
                    m_multi.write(FRESET, 1);
            });
    QMenu *setup = m_controlsMenu->addMenu(QStringLiteral("RS232/LAN Setup"));
    setup->setObjectName(QStringLiteral("Duna_Setup"));
    // The connection of each slot is set on the Configuration page; these entries only show
    // where the devices are reached from.
    for (int port = 1; port <= 10; ++port)
        addNamed(setup, QStringLiteral("COM%1").arg(port), QStringLiteral("Duna_COM%1").arg(port))
            ->setEnabled(false);
    addNamed(setup, QStringLiteral("LAN Setup"), QStringLiteral("Duna_LANSetup"))->setEnabled(false);
    // The separator and the LAN status entry are created hidden and disabled, and they are kept in
    // members.
    m_lanSeparator = m_controlsMenu->addSeparator();
    m_lanStatus = addNamed(m_controlsMenu, QStringLiteral("Duna &LAN Status"),
                           QStringLiteral("Duna_LANStatus"));
    m_lanStatus->setEnabled(false);
    m_lanSeparator->setVisible(false);
    m_lanStatus->setVisible(false);

    m_customizeMenu = m_menuBar->addMenu(QStringLiteral("Customize"));
    m_customizeMenu->setObjectName(QStringLiteral("Duna_Customize"));
    for (int n = 1; n <= InputCount; ++n) {
        // Input n edits label key n and Audio n edits key InputCount + n. The array index is n -
        // 1.
        m_inputMenuItems[size_t(n - 1)] = addNamed(m_customizeMenu, QStringLiteral("Input %1").arg(n),
                                                   QStringLiteral("Duna_Input%1").arg(n));
        connect(m_inputMenuItems[size_t(n - 1)], &QAction::triggered, this, [this, n] { renameInput(n); });
    }
    for (int n = 1; n <= InputCount; ++n) {
        m_audioMenuItems[size_t(n - 1)] = addNamed(m_customizeMenu, QStringLiteral("Audio %1").arg(n),
                                                   QStringLiteral("Duna_Audio%1").arg(n));
        connect(m_audioMenuItems[size_t(n - 1)], &QAction::triggered, this, [this, n] { renameAudio(n); });
    }
    connect(addNamed(m_customizeMenu, QStringLiteral("Frame"), QStringLiteral("Duna_Frame")),
            &QAction::triggered, this, [this] { renameSlot(1); });
    // Logo 1..8 map to slots 2..9, which fills the 1..9 range renameSlot accepts, with Frame as
    // slot 1.
    for (int n = 1; n <= 8; ++n) {
        connect(addNamed(m_customizeMenu, QStringLiteral("Logo %1").arg(n),
                         QStringLiteral("Duna_Logo%1").arg(n)),
                &QAction::triggered, this, [this, n] { renameSlot(n + 1); });
    }
    m_customizeMenu->addSeparator();
    connect(addNamed(m_customizeMenu, QStringLiteral("Default"), QStringLiteral("Duna_Default")),
            &QAction::triggered, this, [this] {
                DunaCustomisation labels;
                labels.applyDefaults();
                setCustomisation(labels);
            });

    m_hd15Menu = m_menuBar->addMenu(QStringLiteral("HD 15 Pin assignment"));
    m_hd15Menu->setObjectName(QStringLiteral("Duna_HD15"));
    // Giving the menu's own action this name lets action("Duna_HD15") return it through the first
    // test in action().
    m_hd15Menu->menuAction()->setObjectName(QStringLiteral("Duna_HD15"));
    m_hd15 = new TForm_HD15_PIN_ASSIGNEMENT(this);
    // A menu bar opens menus, it does not trigger them: the window is opened by the menu's one
    // entry, which bears the window's title (and directly by the accessibility interface's
    // press on the menu).
    QAction *showHd15 =
        addNamed(m_hd15Menu, m_hd15->windowTitle(), QStringLiteral("Duna_HD15_Show"));
    // The window is created once and reused. A second request only brings the open window to the
    // front.
    auto openHd15 = [this] {
        m_hd15->show();
        m_hd15->raise();
        m_hd15->activateWindow();
    };
    connect(showHd15, &QAction::triggered, this, openHd15);
    connect(m_hd15Menu->menuAction(), &QAction::triggered, this, openHd15);
    // The entry's text follows the window title, so it changes with the model through the DEV
    // binding below.
    connect(m_hd15, &QWidget::windowTitleChanged, showHd15, &QAction::setText);
    bind(DEV, [this] { m_hd15->setWindowTitle(DunaModels::model(m_multi.value(DEV)).hd15Title); });
}

// --- labels -------------------------------------------------------------------------------------

// Asks until the answer fits; a cancel keeps the label.
void TDuna_main::askLabel(const QString &title, int key)
{
    // The prompt edits a copy of the current label. Labels are rebuilt only after an accepted
    // answer.
    QString label = m_labels.value(key);
    if (!LabelPrompt::ask(this, title, label))
        return;
    m_labels.setValue(key, label);
    applyLabels();
}

void TDuna_main::renameInput(int n)
{
    // Out-of-range numbers are ignored, as in renameAudio and renameSlot.
    if (n >= 1 && n <= InputCount)
        askLabel(QStringLiteral("Change the button' label INPUT %1").arg(n), n);
}

void TDuna_main::renameAudio(int n)
{
    if (n >= 1 && n <= InputCount)
        askLabel(QStringLiteral("Change the button' label AUDIO %1").arg(n), InputCount + n);
}

void TDuna_main::renameSlot(int slot)
{
    if (slot < 1 || slot > 9)
        return;
    // Slot 1 is Frame and slots 2..9 are Logo 1..8. For example, slot 3 is Logo 2 with key
    // 2*InputCount + 4. Key 2*InputCount + 1 is not reached from these menus.
    const QString title = slot == 1 ? QStringLiteral("Change the button' label Frame")
                                    : QStringLiteral("Change the button' label Logo %1").arg(slot - 1);
    askLabel(title, 2 * InputCount + 1 + slot);
}

void TDuna_main::setCustomisation(const DunaCustomisation &labels)
{
    // The whole customisation is replaced and then every caption is rebuilt.
    m_labels = labels;
    applyLabels();
}

// Every text built from a label is built again: input buttons, the pages' lists, the status.
void TDuna_main::applyLabels()
{
    for (int n = 1; n <= InputCount; ++n)
        m_inputs[size_t(n - 1)]->setText(LabelPrompt::caption(m_labels.inputLabel(quint32(n))));
    for (const auto &view : m_labelViews)
        view();
    drawStatus();
}

bool TDuna_main::openCustomisation(const QString &path)
{
    // An empty result means the file could not be loaded, and the current labels stay as they are.
    const std::optional<DunaCustomisation> loaded = DunaCustomisation::load(path);
    if (!loaded)
        return false;
    setCustomisation(*loaded);
    return true;
}

bool TDuna_main::saveCustomisation(const QString &path)
{
    // Only writes the labels, and neither file name is changed here.
    return m_labels.save(path);
}

void TDuna_main::menuOpen()
{
    const QString path = Prompts::instance().openFileName(
        this, QStringLiteral("Open Your Customization"), m_folder, FileFilter);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // The names are set and the file remembered before loading, so a file that fails to load still
    // becomes the Save target and a recent entry.
    m_lastChosenFile = path;
    m_customisationFile = path;
    m_recent->remember(path);
    // An incomplete file leaves the labels as they are.
    openCustomisation(path);
}

void TDuna_main::menuSave()
{
    // The names differ after start-up or closing, when m_customisationFile is the bare user file
    // name. After Open, Save as or a recent file they match.
    if (m_customisationFile != m_lastChosenFile) {
        menuSaveAs();
        return;
    }
    if (!saveCustomisation(m_customisationFile))
        Prompts::instance().error(this, QStringLiteral("The customization cannot be saved to %1.")
                                            .arg(QDir::toNativeSeparators(m_customisationFile)));
}

void TDuna_main::menuSaveAs()
{
    const QString path = Prompts::instance().saveFileName(
        this, QStringLiteral("Save Your Customization"), m_folder, FileFilter,
        QStringLiteral("kvd"));
    if (path.isEmpty())
        return;
    // Both names are set before menuSave, so menuSave writes directly and does not open a second
    // dialog.
    m_customisationFile = path;
    m_lastChosenFile = path;
    m_recent->remember(path);
    menuSave();
}

QStringList TDuna_main::recentFiles() const
{
    return m_recent->files();
}

// --- start-up and closing -----------------------------------------------------------------------

void TDuna_main::InitSettingDuna(int first, int step)
{
    // Only the step that is three after first does anything. For example, first 10 with step 13
    // loads the files, and every other step is ignored.
    switch (step - first) {
    case 3: {
        m_customisationFile = UserFileName;
        // The logo file is checked or repaired before the user file is read.
        DunaLogoRate::checkOrRepair(QDir(m_folder).filePath(LogoFileName));
        const QString userFile = QDir(m_folder).filePath(UserFileName);
        // openCustomisation runs first, and its result goes to m_userFileWriteBack, whose
        // allowed() later decides whether closing writes the file back.
        m_userFileWriteBack.read(userFile, openCustomisation(userFile));
        break;
    }
    default:
        break;
    }
}

void TDuna_main::closing()
{
    m_customisationFile = UserFileName;
    // The file is written only when the start-up read allowed it.
    if (m_userFileWriteBack.allowed())
        saveCustomisation(QDir(m_folder).filePath(UserFileName)); // a failed save is ignored
}
