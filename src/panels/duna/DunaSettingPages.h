#pragma once

#include "devices/duna/DunaRegisters.h"

#include <QObject>

#include <array>

class DunaPanelContext;
class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QWidget;
class RegisterSlider;

// The five setting pages of the Duna-range panel: "Input", "Output", "Image", "Audio" and
// "Voice over". Every control writes its register through the context's aggregator (per-input
// settings select their input with PCHAN first) and is redrawn by the views it binds to the
// context; per-input controls draw from the context's channel cache. Labels and the model
// layout are applied again whenever the context says they changed.
//
// Each build method is called once and returns the page; the panel frame adds it to its tabs
// under the caption above and owns it. The frame keeps this object and the pages alive for as
// long as it runs the views bound here.
class DunaSettingPages : public QObject
{
    Q_OBJECT
public:
    static constexpr int Inputs = Duna::Channels;

    explicit DunaSettingPages(DunaPanelContext &context, QObject *parent = nullptr);
    ~DunaSettingPages() override;

    QWidget *buildInputPage();
    QWidget *buildOutputPage();
    QWidget *buildImagePage();
    QWidget *buildAudioPage();
    QWidget *buildVoiceOverPage();

    // Whether the output page shows the seamless switching mode (else FAST).
    bool seamless() const { return m_seamless; }

private:
    // --- shared builders
    RegisterSlider *slider(const QString &caption, Duna::Register reg, int maximum, int offset);
    RegisterSlider *typedSlider(const QString &caption, Duna::Register reg, int maximum);
    QGroupBox *radioGroup(const QString &title, Duna::Register reg, const QStringList &items);
    QComboBox *listControl(Duna::Register reg, const QStringList &items);
    QCheckBox *toggle(const QString &caption, Duna::Register reg);
    QPushButton *commandButton(const QString &caption, Duna::Register reg,
                               const QString &question = QString());
    int inputsShown() const;

    // --- input page
    void drawInputs();
    void applyInputLabels();

    // --- output page
    void drawReference();
    void drawOutputFormat();
    void drawReferenceLine();
    void applyOutputMode();
    void applyOutputLayout();
    void rebuildReferenceList();

    // --- image page
    void applyImageLayout();

    // --- audio page
    void drawAudioSources();
    void drawAudioLevels();
    void applyAudioLayout();

    DunaPanelContext &m_context;

    struct InputRow
    {
        QLabel *number = nullptr;
        QCheckBox *used = nullptr;
        QComboBox *type = nullptr;
        QComboBox *standard = nullptr;
        QCheckBox *vcr = nullptr;
        QWidget *load = nullptr;
        QButtonGroup *loadButtons = nullptr;
    };
    std::array<InputRow, Inputs> m_inputs{};

    bool m_seamless = false;
    QGroupBox *m_switching = nullptr;
    QAbstractButton *m_fast = nullptr;
    QAbstractButton *m_seamlessButton = nullptr;
    QComboBox *m_reference = nullptr;
    QComboBox *m_computer = nullptr;
    QComboBox *m_master = nullptr;
    QComboBox *m_follow = nullptr;
    QLabel *m_referenceLine = nullptr;
    QLabel *m_referenceStatus = nullptr;
    QTabBar *m_aspect = nullptr;
    QPushButton *m_patternButton = nullptr;
    QAction *m_patternAction = nullptr;
    QWidget *m_patternPanel = nullptr;

    struct ImageControls
    {
        QStackedWidget *cover = nullptr;
        QLabel *seamlessCover = nullptr;
        QLabel *audioCover = nullptr;
        RegisterSlider *blackLevel = nullptr;
        RegisterSlider *contrast = nullptr;
        RegisterSlider *colour = nullptr;
        RegisterSlider *hue = nullptr;
        RegisterSlider *red = nullptr;
        RegisterSlider *green = nullptr;
        RegisterSlider *blue = nullptr;
        RegisterSlider *clock = nullptr;
        RegisterSlider *divider = nullptr;
        RegisterSlider *phase = nullptr;
        QComboBox *scan = nullptr;
        QComboBox *sharpness = nullptr;
        QCheckBox *verticalSmooth = nullptr;
        QPushButton *centering = nullptr;
    } m_image;

    struct AudioRow
    {
        QPushButton *source = nullptr;
        RegisterSlider *level = nullptr;
        RegisterSlider *balance = nullptr;
        bool typed = false; // the value being written was typed: select the channel first
    };
    std::array<AudioRow, Inputs> m_audio{};
    QCheckBox *m_autoFollow = nullptr;
    QWidget *m_micControls = nullptr;
};
