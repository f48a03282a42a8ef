/*
 * Asks for an effect name in a one-field dialog whose Ok button validates before accepting.
 * BOkClick trims the text and refuses the reserved name and the empty one with a message, keeping
 * the dialog open. EffectName returns the trimmed text only when the dialog ended accepted.
 */
#include "TNameForm.h"

#include "ui/Prompts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNameForm::TNameForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NameForm"));
    setWindowTitle(QStringLiteral("Name"));

    auto *caption = new QLabel(QStringLiteral("Effect Name :"), this);
    m_eName = new QLineEdit(this);
    m_eName->setObjectName(QStringLiteral("EName"));
    caption->setBuddy(m_eName);

    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("BOk"));
    ok->setDefault(true);
    // Enter in the field reaches the dialog, which clicks its default button: one "Ok".
    connect(ok, &QPushButton::clicked, this, &TNameForm::BOkClick);

    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_eName);
    layout->addLayout(row);
}

void TNameForm::SetEffectName(const QString &name)
{
    m_eName->setText(name);
}

QString TNameForm::EffectName() const
{
    // Escape or the close box leave whatever was typed in the field: that is no name.
    return result() == QDialog::Accepted ? m_eName->text().trimmed() : QString();
}

void TNameForm::BOkClick()
{
    const QString name = m_eName->text().trimmed();
    // The comparison is exact after trimming, so "no effect" passes. The field is cleared so the
    // same name is not resubmitted.
    if (name == QLatin1String(ReservedName)) {
        m_eName->clear();
        Prompts::instance().information(this, QStringLiteral("Reserved name !"));
        return;
    }
    if (name.isEmpty()) {
        Prompts::instance().information(this, QStringLiteral("Give a name to your effect !"));
        return;
    }
    // Sets the result to Accepted, which EffectName checks.
    accept();
}
