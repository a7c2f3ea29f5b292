#pragma once

#include "tool/RunEnd.h"

#include <QMetaType>

// How a run ended, as a column of a test's table of cases.
Q_DECLARE_METATYPE(RunEnd)
