#pragma once

#include "panels/effects/TNameForm.h"

#include <QLineEdit>

#include <functional>

// A scripted answer to the effect-name dialog: "Ok" with `name`, or cancelled when `name` is
// empty; `preset` (when given) receives what the dialog showed first.
inline std::function<int(QDialog *)> answerName(const QString &name, QString *preset = nullptr)
{
    return [name, preset](QDialog *d) {
        auto *form = qobject_cast<TNameForm *>(d);
        if (!form)
            return int(QDialog::Rejected);
        if (preset)
            *preset = form->findChild<QLineEdit *>(QStringLiteral("EName"))->text();
        if (name.isEmpty())
            return int(QDialog::Rejected);
        form->SetEffectName(name);
        form->BOkClick();
        return form->result();
    };
}
