#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TForm_Configuration;

// "About": the program's version and, for every active device, the firmware and component
// versions and hardware options it reports. The grids flag in red each row on which the active
// devices of a family disagree.
class TAbout_Graphic_install : public QDialog
{
    Q_OBJECT
public:
    enum Family { Rivo = 0, Duna = 1 };
    static constexpr int SlotCount = 16;
    static constexpr int RivoRows = 22; // row 0: device names
    static constexpr int DunaRows = 9;  // row 0: device names
    static constexpr int Columns = SlotCount + 1;

    // `version` is the program's version as its --version prints it (empty when unknown);
    // `mainCaption` is the main window's caption.
    TAbout_Graphic_install(const TForm_Configuration &config, const QString &version,
                           const QString &mainCaption, QWidget *parent = nullptr);
    ~TAbout_Graphic_install() override;

    // Re-reads every slot of the configuration page into the grids.
    void Refresh();
    // The configuration page's hook after slot n was refreshed (the row comparison spans all
    // slots, so the whole window is refreshed).
    void refreshSlot(int n);

    // Shows the device of column `column` (1 .. 16) of the family's grid in the "Device" and
    // "Checksums" groups; nothing happens when that column holds no data.
    void chooseDevice(Family family, int column);
    int chosenColumn(Family family) const { return m_chosen[size_t(family)]; }

    // "Advanced >>" / "<< Advanced".
    void toggleAdvanced();
    bool advancedShown() const { return m_advanced; }

    // What the window shows.
    QString versionText() const;
    QString updateVersionText() const;
    QString cellText(Family family, int row, int column) const;
    bool rowAgrees(Family family, int row) const;
    QColor rowFrameColor(Family family, int row) const;
    bool familyTabVisible(Family family) const;
    // DEV of the model picture shown; 0 for the neutral picture.
    int shownModel() const { return m_shownModel; }
    QTableWidget *grid(Family family) const { return m_grid[size_t(family)]; }
    QTabWidget *pages() const { return m_pages; }
    QPushButton *advancedButton() const { return m_advancedButton; }
    // Checksum labels by key ("K", "I", "E", "F", "P", "O", "A", "C", "S", "V", "VKM" … "VVP",
    // "MTX", "MFX", "PFX"); the Rivo control panel sets "MTX", "MFX", "PFX" and shows "A" and
    // "C" only for some models.
    QLabel *checksumLabel(const QString &key) const;
    // Option i of the "Device" group (in display order) and its "installed" / "ok" mark.
    QLabel *optionLabel(int i) const { return m_options[size_t(i)].name; }
    QLabel *optionMark(int i) const { return m_options[size_t(i)].mark; }
    static constexpr int OptionCount = 11;

    // DEV values with a picture of their own.
    static constexpr std::array<int, 7> PicturedModels{27, 29, 31, 36, 37, 38, 39};
    static bool hasOwnPicture(int dev);

private:
    struct Option
    {
        QLabel *name = nullptr;
        QLabel *mark = nullptr;
    };

    void fillColumn(Family family, int slot, bool active);
    void compareRows(Family family);
    void updateVisibility();
    void showModelPicture(int dev);
    void setChecksum(const QString &key, const QString &value);

    const TForm_Configuration &m_config;
    QGroupBox *m_softwareGroup;
    QGroupBox *m_deviceGroup;
    QGroupBox *m_checksumGroup;
    QGroupBox *m_statusGroup;
    QLabel *m_version;
    QLabel *m_verupd;
    QLabel *m_picture;
    QTabWidget *m_pages;
    QPushButton *m_advancedButton;
    std::array<QTableWidget *, 2> m_grid{};
    std::array<QWidget *, 2> m_tab{};
    std::array<std::vector<bool>, 2> m_agree;
    std::array<int, 2> m_chosen{1, 1};
    std::array<Option, OptionCount> m_options;
    std::vector<std::pair<QString, QLabel *>> m_checksums;
    int m_shownModel = 0;
    bool m_advanced = false;
};
