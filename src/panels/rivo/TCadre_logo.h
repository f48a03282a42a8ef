#pragma once

#include "devices/rivo/RivoRegisters.h"

#include <QList>
#include <QWidget>

class LogoPlacementView;
class TMultiRivo;

// "Logo mouse driver": places and sizes one of the mixer's logo rectangles by dragging on a
// miniature of the output. One design for the main and preview logos 1 and 2 and for the
// capture windows of a logo store; the kind picks the registers.
class TCadre_logo : public QWidget
{
public:
    enum Kind { Logo1M, Logo1P, Logo2M, Logo2P, MemoMain, MemoPreview };

    TCadre_logo(Kind kind, TMultiRivo &multi, QWidget *parent = nullptr);

    // The registers whose change events the panel forwards to registerChanged().
    static QList<Rivo::Register> watched(Kind kind);
    void registerChanged(Rivo::Register reg);

    Kind kind() const { return m_kind; }
    LogoPlacementView *paintBox() const { return m_view; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    Kind m_kind;
    TMultiRivo &m_multi;
    LogoPlacementView *m_view = nullptr;
};
