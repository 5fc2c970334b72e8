// The card-size list of the dialogs that make a template or a page: picking a size fills the
// width and height boxes (and the resolution box, when there is one, with the card
// resolution); typing another size in those boxes turns the list to "自定义".
#pragma once

#include "document/CardSizes.h"

#include <QComboBox>

#include <optional>

class QLineEdit;

class CardSizeBox : public QComboBox
{
    Q_OBJECT
public:
    CardSizeBox(QLineEdit *width, QLineEdit *height, QLineEdit *resolution, QWidget *parent);

    // The standard size chosen; nothing for "自定义".
    std::optional<CardSize> chosen() const;
    // Shows the standard size index (-1: "自定义") and fills the boxes from it.
    void choose(int index);
    // The list follows what the boxes hold (a standard size when they hold one).
    void followBoxes();

private:
    QLineEdit *m_width;
    QLineEdit *m_height;
    QLineEdit *m_resolution;
};
