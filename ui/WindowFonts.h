#pragma once

#include <QFont>

// The designed fonts, with close substitutes where the originals are missing.
QFont MainWindowFont(); // "MS Sans Serif", 8 point
QFont DialogFont();     // "Tahoma", 8 point
