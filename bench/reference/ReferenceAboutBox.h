#pragma once

#include <QDialog>

// The about box as the utility makes it at start-up (not shown until asked
// for): the same texts, font and size, its picture read only when shown.
class ReferenceAboutBox : public QDialog
{
public:
    ReferenceAboutBox();
};
