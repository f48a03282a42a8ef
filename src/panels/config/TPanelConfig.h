#pragma once

#include <QFrame>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class TSmallCombo;

using TKeshNotifyEvent = std::function<void(QObject *sender, int nroKesh)>;
using TKeshEditEvent = std::function<void(QObject *sender, int nroKesh, const QString &chaine)>;

// The "valid" / "not valid" pair of one device row.
class TPanelValidRB : public QFrame
{
    Q_OBJECT
public:
    explicit TPanelValidRB(int tag, QWidget *parent = nullptr);

    bool isValid() const;
    QRadioButton *validButton() const { return m_valid; }
    QRadioButton *invalidButton() const { return m_invalid; }

    TKeshNotifyEvent OnPanKeshValidClick;
    TKeshNotifyEvent OnPanKeshInvalidClick;

private:
    int m_tag;
    QRadioButton *m_valid;
    QRadioButton *m_invalid;
};

// Sixteen device rows: number, name, family, connection button, status, valid choice.
class TPanelConfig : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Rows = 16;
    static constexpr int RowHeight = 22;

    explicit TPanelConfig(QWidget *parent = nullptr);

    // How many rows are shown (1..16); the rows above are disabled and hidden.
    int keshNbr() const { return m_keshNbr; }
    void setKeshNbr(int rows);

    QString name(int row) const;
    void setName(int row, const QString &name);
    void setConnectionCaption(int row, const QString &caption);
    QString connectionCaption(int row) const;
    void setConnecting(int row, bool connecting);
    void setReady(int row, bool ready);
    QString statusText(int row) const;
    // The link's last error in words with its time; red while the link is down.
    void setLinkError(int row, const QString &text, bool down);
    QString linkErrorText(int row) const;
    bool isValid(int row) const;
    void setValidEnabled(int row, bool enabled);
    int deviceType(int row) const;
    void setDeviceType(int row, int type);

    // The controls of a row, for tests and for the main window's focus order.
    QLineEdit *nameEdit(int row) const { return m_rows[size_t(row - 1)].name; }
    QPushButton *connectionButton(int row) const { return m_rows[size_t(row - 1)].button; }
    TSmallCombo *typeCombo(int row) const { return m_rows[size_t(row - 1)].type; }
    TPanelValidRB *validPanel(int row) const { return m_rows[size_t(row - 1)].valid; }

    TKeshEditEvent OnKeshNameChange;
    TKeshNotifyEvent OnKeshValidClick;
    TKeshNotifyEvent OnKeshInvalidClick;
    TKeshNotifyEvent OnKeshConTypeClick;
    TKeshNotifyEvent OnDeviceTypeChange;

private:
    struct Row
    {
        QLabel *number = nullptr;
        QLineEdit *name = nullptr;
        TSmallCombo *type = nullptr;
        QMenu *typeMenu = nullptr;
        QPushButton *button = nullptr;
        QLabel *status = nullptr;
        TPanelValidRB *valid = nullptr;
        QLabel *linkError = nullptr;
        bool connecting = false;
        bool ready = false;
    };
    void updateStatus(Row &row);

    std::array<Row, Rows> m_rows;
    int m_keshNbr = Rows;
};
