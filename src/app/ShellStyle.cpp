/*
 * Starts from the standard style and overrides the fields below; whatever is not set here, such as
 * the warning colour, keeps the standard's value.
 */
#include "app/ShellStyle.h"

namespace ShellStyle {

VelkStyle make()
{
    VelkStyle style = VelkStyle::standard();
    style.accent = VelkColor::role(QPalette::Highlight);
    style.selectedBorder = VelkColor::role(QPalette::Highlight);
    style.buttonBg = VelkColor::role(QPalette::Highlight);
    style.buttonFg = VelkColor(Qt::white);
    style.surface = VelkColor::secondary(0.08);
    style.separator = VelkColor::secondary(0.4);
    style.cornerRadius = 8;
    return style;
}

} // namespace ShellStyle
