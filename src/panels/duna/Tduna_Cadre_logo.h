#pragma once

#include "devices/duna/DunaRegisters.h"

#include <QWidget>

class LogoPlacementView;
class TMultiDuna;

// "Logo mouse driver": places the logo (and, in record-logo mode, sizes the capture window) of
// the selected Duna-range devices by dragging on a miniature of the output.
class Tduna_Cadre_logo : public QWidget
{
public:
    explicit Tduna_Cadre_logo(TMultiDuna &multi, QWidget *parent = nullptr);

    // The panel forwards the change events of LHPOS, LVPOS, LHSIZ, LVSIZ, IASP, LMODE, IFAMM and
    // ICHM: the logo's own registers are echoes that pace the queued writes, the others repaint.
    void registerChanged(Duna::Register reg);

    LogoPlacementView *paintBox() const { return m_view; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    TMultiDuna &m_multi;
    LogoPlacementView *m_view = nullptr;
};
