#pragma once

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

// The "OK" / "Cancel" row of the program's dialogs: OK is the default button; the buttons are
// named BOk and BCancel so tests and callers find them.
template <class Dialog>
QHBoxLayout *okCancelRow(Dialog *dialog, void (Dialog::*onOk)(), void (Dialog::*onCancel)())
{
    auto *ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("BOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("BCancel"));
    QObject::connect(ok, &QPushButton::clicked, dialog, onOk);
    QObject::connect(cancel, &QPushButton::clicked, dialog, onCancel);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}
