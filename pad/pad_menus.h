#pragma once

#include <array>
#include <cstdint>

class QAction;
class QMenu;
class QWidget;

namespace pad {

// The pad's two pop-up menus, with their items named as the pad's code refers to them. The
// items only carry captions and check marks here; the pad connects their actions.
struct PadMenus {
    explicit PadMenus(QWidget* owner);

    // The pad menu "jiandong", only ever opened at the pointer.
    QMenu* JianAAA;
    QAction* NuevoZZZ;
    QMenu* BorderAAA;
    QAction* Normal;
    QAction* MuyFino;
    QAction* FinoAAA;
    QAction* MedioAAA;
    QAction* GruesoAAA;
    QAction* MuyGrueso;
    QAction* LineaDivicion;
    QMenu* AlphaJian;
    std::array<QAction*, 10> AlphaJianItems; // 10 % .. 100 %
    QAction* PreseAAA;
    QAction* BorrarAAA;
    QAction* DeshacerAAA;
    QAction* CerrarMe;

    // The width readout: one item that shows the brush width as a percentage of the largest.
    QMenu* textjian;
    QAction* textjian30;
};

// The brush width each item of "&Border Lapiz" sets.
struct WidthPreset {
    QAction* PadMenus::*item;
    int width;
};
inline constexpr std::array<WidthPreset, 6> kWidthPresets {{
    {&PadMenus::Normal, 8},
    {&PadMenus::MuyFino, 1},
    {&PadMenus::FinoAAA, 4},
    {&PadMenus::MedioAAA, 14},
    {&PadMenus::GruesoAAA, 20},
    {&PadMenus::MuyGrueso, 30},
}};

// The opacity of the item for (index + 1) × 10 %: 255 / 10 × (index + 1), halves to even, and
// 255 for 100 %.
std::int16_t opacityOfItem(int index);

} // namespace pad
