#pragma once

// How the output-format sheet was closed.
enum class VelkFormatAction { cancel, ok, applyToAll };
