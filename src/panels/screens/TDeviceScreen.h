#pragma once

#include "show/TEffect.h"

#include <QString>

#include <memory>

// One screen of the effect screen: a device of the live show, where it stands in the wall, the
// effect it holds and the inputs on its buses, as the devices last reported them.
class TDeviceScreen
{
public:
    TDeviceScreen() : m_effect(std::make_unique<TEffect>()) {}
    TDeviceScreen(const QString &name, int slot, int edgeAddress)
        : Name(name), Slot(slot), EdgeAddress(edgeAddress), m_effect(std::make_unique<TEffect>())
    {}

    QString Name = QStringLiteral("Device");
    int Slot = 0;
    // The device's soft-edge address (EDGADR): 16 × (screens in its group − 1) + its place.
    int EdgeAddress = 0;
    quint8 Selected = 0;
    int MainInput = 0;    // ICHM
    int PreviewInput = 0; // ICHP
    quint8 Taking = 0;    // TAKE

    TEffect &Effect() const { return *m_effect; }

private:
    std::unique_ptr<TEffect> m_effect;
};
