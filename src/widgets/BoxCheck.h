// A dialog's check of one box before it takes the value: a problem is shown, and the box gets
// the focus with its text selected, so that the user retypes it at once.
#pragma once

#include <QString>

class QWidget;

// True when problem is empty; otherwise shows it over box's window, focuses box and returns false.
bool acceptBox(QWidget *box, const QString &problem);
