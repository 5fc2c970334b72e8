/*
 * A combo box listing every standard card size in StandardCardSizes order, followed by a final
 * "自定义" entry. An item's index equals its index in StandardCardSizes, and the last index means
 * custom. Picking an entry calls choose, which fills the boxes. Typing in the width or height box
 * calls followBoxes, which reselects the matching size or custom.
 */
#include "CardSizeBox.h"

#include "common/NumberText.h"

#include <QLineEdit>

#include <cmath>

CardSizeBox::CardSizeBox(QLineEdit *width, QLineEdit *height, QLineEdit *resolution, QWidget *parent)
    : QComboBox(parent), m_width(width), m_height(height), m_resolution(resolution)
{
    setObjectName(QStringLiteral("cb_CardSize"));
    for (const CardSize &size : StandardCardSizes())
        addItem(size.caption);
    addItem(tr("自定义"));
    // The list starts on "自定义", leaving the boxes untouched.
    setCurrentIndex(count() - 1);
    connect(this, &QComboBox::activated, this, [this](int index) {
        // Picking "自定义" maps to -1, which selects the last entry and leaves the boxes as they are.
        choose(index < int(StandardCardSizes().size()) ? index : -1);
    });
    for (QLineEdit *box : {m_width, m_height})
        connect(box, &QLineEdit::textEdited, this, [this] { followBoxes(); });
}

std::optional<CardSize> CardSizeBox::chosen() const
{
    const int index = currentIndex();
    if (index >= 0 && index < int(StandardCardSizes().size()))
        return StandardCardSizes()[size_t(index)];
    return std::nullopt;
}

void CardSizeBox::choose(int index)
{
    if (index < 0 || index >= int(StandardCardSizes().size())) {
        setCurrentIndex(count() - 1);
        return;
    }
    setCurrentIndex(index);
    const CardSize size = StandardCardSizes()[size_t(index)];
    const QLocale locale;
    // The 'g' format with six significant digits drops trailing zeros, so 54 shows as "54", using
    // the locale's decimal sign.
    m_width->setText(locale.toString(size.widthMm, 'g', 6));
    m_height->setText(locale.toString(size.heightMm, 'g', 6));
    if (m_resolution)
        m_resolution->setText(QString::number(kCardResolution));
}

void CardSizeBox::followBoxes()
{
    const std::optional<double> w = ReadTypedNumber(m_width->text());
    const std::optional<double> h = ReadTypedNumber(m_height->text());
    int match = -1;
    // Unless both boxes parse, no size matches and the list shows "自定义".
    if (w && h)
        for (size_t i = 0; i < StandardCardSizes().size(); ++i) {
            const CardSize size = StandardCardSizes()[i];
            // The 0.005 tolerance lets "85.60" match a size of 85.6; if several sizes matched, the
            // last one found wins.
            if (std::abs(size.widthMm - *w) < 0.005 && std::abs(size.heightMm - *h) < 0.005)
                match = int(i);
        }
    setCurrentIndex(match >= 0 ? match : count() - 1);
}
