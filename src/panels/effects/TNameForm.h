#pragma once

#include <QDialog>

class QLineEdit;

// "Name": asks for an effect name. The owner presets the field with SetEffectName, runs the
// dialog through Prompts::exec and reads EffectName(): empty means no name (cancelled).
class TNameForm : public QDialog
{
    Q_OBJECT
public:
    // The placeholder the live show puts on a screen without an effect; no effect may take it.
    static constexpr const char *ReservedName = "NO EFFECT";

    explicit TNameForm(QWidget *parent = nullptr);

    void SetEffectName(const QString &name);
    // The entered name (trimmed) after "Ok"; empty when the dialog was cancelled.
    QString EffectName() const;

    // "Ok" (also Enter in the field): refuses the reserved and the empty name with a message
    // and stays open; otherwise closes with the name.
    void BOkClick();

private:
    QLineEdit *m_eName;
};
