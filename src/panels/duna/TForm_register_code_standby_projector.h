#pragma once

#include "panels/duna/DunaStandby.h"

#include <QDialog>
#include <QLineEdit>

class QPushButton;

// The field the code is typed in. Every key is a character of the code, Enter, Tab and
// Backspace included, so the field hands keys to its owner instead of editing itself; text that
// arrives otherwise (paste, the accessibility interface) is typed the same way.
class StandbyCodeEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit StandbyCodeEdit(QWidget *parent = nullptr);

    std::function<void(char16_t)> onCharacter;
    // The text the owner shows; anything else written into the field is taken as typed.
    void showText(const QString &text);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    void typeText(const QString &text);
    void textWritten(const QString &text);

    QString m_shown;
};

// The dialog in which the operator types the ON or OFF code sent to the projector: the code
// field, a line of readable tokens, and OK (store the code in the devices), "clear" and Cancel.
class TForm_register_code_standby_projector : public QDialog
{
    Q_OBJECT
public:
    TForm_register_code_standby_projector(DunaStandby::Codes &codes, QWidget *parent = nullptr);

    // Empties the fields and titles the dialog for `message` (the codes are cleared by then).
    void startEditing(DunaStandby::Message message);
    // A character as a key of the code field gives it.
    void typeCharacter(char16_t character);
    // A character reported by the devices: its token goes to the code field as well.
    void appendShown(const QString &text);
    // The fields again from the codes (after clear, or when the dialog comes back).
    void showCodes();

    StandbyCodeEdit *codeField() const { return m_code; }
    QLineEdit *tokenLine() const { return m_tokens; }

Q_SIGNALS:
    void clearClicked();

private:
    DunaStandby::Codes &m_codes;
    StandbyCodeEdit *m_code = nullptr;
    QLineEdit *m_tokens = nullptr;
    QString m_shown; // what the code field shows
};
