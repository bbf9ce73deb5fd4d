#include "pad/pad_menus.h"

#include <QAction>
#include <QMenu>

#include <cmath>

namespace pad {
namespace {

QMenu* menu(QWidget* owner, const char* name, const QString& title)
{
    auto* result = new QMenu(title, owner);
    result->setObjectName(QLatin1String(name));
    return result;
}

QAction* item(QMenu* menu, const char* name, const QString& caption, bool checked = false)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    if (checked) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    return action;
}

} // namespace

PadMenus::PadMenus(QWidget* owner)
{
    JianAAA = menu(owner, "JianAAA", QStringLiteral("jiandong"));
    NuevoZZZ = item(JianAAA, "NuevoZZZ", QStringLiteral("&Nuevo ..."));

    BorderAAA = menu(owner, "BorderAAA", QStringLiteral("&Border Lapiz"));
    JianAAA->addMenu(BorderAAA);
    Normal = item(BorderAAA, "Normal", QStringLiteral("&Normal"));
    MuyFino = item(BorderAAA, "MuyFino", QStringLiteral("Muy Fi&no"));
    FinoAAA = item(BorderAAA, "FinoAAA", QStringLiteral("&Fino"));
    MedioAAA = item(BorderAAA, "MedioAAA", QStringLiteral("&Medio"));
    GruesoAAA = item(BorderAAA, "GruesoAAA", QStringLiteral("&Grueso"));
    MuyGrueso = item(BorderAAA, "MuyGrueso", QStringLiteral("Muy G&rueso"));

    LineaDivicion = item(JianAAA, "LineaDivicion", QStringLiteral("&Linea Divicion"), true);

    AlphaJian = menu(owner, "AlphaJian", QStringLiteral("&Transparencias"));
    JianAAA->addMenu(AlphaJian);
    for (int i = 0; i < 9; ++i) {
        const QByteArray name = "AlphaJian" + QByteArray::number((i + 1) * 10);
        AlphaJianItems[i] = item(AlphaJian, name.constData(), QStringLiteral("&%1%").arg((i + 1) * 10));
    }
    AlphaJianItems[9] = item(AlphaJian, "AlphaJian100", QStringLiteral("1&00%"));

    PreseAAA = item(JianAAA, "PreseAAA", QStringLiteral("&Presionando"), true);
    BorrarAAA = item(JianAAA, "BorrarAAA", QStringLiteral("&Borrar"));
    DeshacerAAA = item(JianAAA, "DeshacerAAA", QStringLiteral("&Deshacer"));
    CerrarMe = item(JianAAA, "CerrarMe", QStringLiteral("&Cerrar"));

    textjian = menu(owner, "textjian", QStringLiteral("10"));
    textjian30 = item(textjian, "textjian30", QStringLiteral("30"));
}

std::int16_t opacityOfItem(int index)
{
    if (index >= 9)
        return 255;
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return static_cast<std::int16_t>(std::nearbyint(255.0 / 10.0 * (index + 1)));
}

} // namespace pad
