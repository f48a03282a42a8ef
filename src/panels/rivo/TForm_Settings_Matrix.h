#pragma once

#include <QComboBox>
#include <QDialog>

#include <functional>
#include <vector>

class QButtonGroup;
class QLabel;
class QTabWidget;
class QVBoxLayout;
class RegisterSlider;
class TRivo_main;

// A list that runs a step just before it drops down (the rate list marks the rates the chosen
// format does not offer at that moment).
class DropDownCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;
    void showPopup() override
    {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};

// The detailed settings of both outputs while the mixers are in matrix mode. The mixer panel's
// setting tabs move in here while the mixers report matrix mode and go back when they leave it;
// the dialog adds what only output 2 has: its format and rate, rate reference, screen type and
// transition. Everything is written through the mixer panel's aggregator.
class TForm_Settings_Matrix : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_Settings_Matrix(TRivo_main &panel);

    QTabWidget *tabs() const { return m_tabs; }
    // Shows the dialog on its "INPUT" tab.
    void open();

    // The output 2 format and rate as the lists choose them: OFMTP := the table's code.
    void chooseFormat(int format);
    void chooseRate(int rate);
    // What the lists do when they drop down: plain captions again, then the rates the current
    // format does not offer are marked; the shortcut list keeps only the unmarked rates.
    void prepareRateList();
    void prepareFormatList();
    void chooseShortcut(int item);
    QComboBox *formatList() const { return m_format; }
    QComboBox *rateList() const { return m_rate; }
    QComboBox *shortcutList() const { return m_shortcut; }

    // The mixer panel's tabs move in (matrix mode) or go back to it.
    void takeMixerTabs(bool in);
    bool holdsMixerTabs() const { return !m_moved.empty(); }

private:
    QWidget *page(const QString &caption);
    QWidget *buildOutput();
    QWidget *buildTransition();
    void drawFormat();
    void drawReferenceStatus();

    struct Moved
    {
        QWidget *widget;
        QString caption;
        int index;
    };

    TRivo_main &m_panel;
    QTabWidget *m_tabs = nullptr;
    std::vector<QVBoxLayout *> m_pages;
    DropDownCombo *m_format = nullptr;
    DropDownCombo *m_rate = nullptr;
    DropDownCombo *m_shortcut = nullptr;
    QComboBox *m_reference = nullptr;
    QLabel *m_referenceStatus = nullptr;
    QLabel *m_frameFrequency = nullptr;
    QButtonGroup *m_transitions = nullptr;
    std::vector<Moved> m_moved;
};
