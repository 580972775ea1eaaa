#pragma once

#include <QByteArray>

// Strict UTF-8 check. QString::fromUtf8 quietly replaces bad bytes, which would
// hide the difference between a tool's readable message and binary noise, so
// callers that must tell the two apart ask here first. Rejects stray
// continuation bytes, truncated sequences, overlong forms, UTF-16 surrogates
// and code points above U+10FFFF. NUL bytes are valid.
bool isValidUtf8(const QByteArray& bytes);
