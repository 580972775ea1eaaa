#pragma once

#include "uikit/VelkStyle.h"

// The style the window gives every view inside it: the desktop's accent for
// accents, selection borders and button backgrounds, white button text,
// orange warnings, a faint surface and separators in the secondary text
// colour, corners of 8.
namespace ShellStyle {

VelkStyle make();

} // namespace ShellStyle
