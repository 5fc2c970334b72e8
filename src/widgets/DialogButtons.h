// The "确定" / "取消" pair every Kartovo dialog ends with: OK is the default button, both sit
// at the right of their row. Each dialog connects them to its own handlers.
#pragma once

class QHBoxLayout;
class QPushButton;
class QWidget;

struct OkCancelButtons
{
    QPushButton *ok;
    QPushButton *cancel;
    QHBoxLayout *row;   // a stretch, then the two buttons
};

// Object names are set when given (tests find the buttons by them).
OkCancelButtons makeOkCancelButtons(QWidget *owner, const char *okName = nullptr,
                                    const char *cancelName = nullptr);
