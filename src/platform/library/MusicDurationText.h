#pragma once

#include <QString>

// A track's length as its row shows it: whole minutes, a colon and two digits
// of seconds, cut (not rounded) to the second and never split into hours, so
// 59,999 ms shows "0:59" and 3,725,000 ms "62:05". The same in every locale.
QString musicDurationText(quint64 totalTimeMs);
