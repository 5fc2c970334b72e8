// The designer's alignment and size dialogs and the arithmetic behind them, kept apart so that
// the arithmetic can be run without a dialog.
#pragma once

#include <QDialog>
#include <QList>
#include <QSize>

class CardObject;
class QButtonGroup;
class QSpinBox;

enum class AlignChoice { NoChange, LeftTop, Centers, RightBottom, SpaceEqually, CenterInWindow };
enum class SizeChoice { NoChange, ShrinkToSmallest, GrowToLargest, Value };

// Aligns objects (the first one is the reference for sides and centres) horizontally and
// vertically; "center in window" centres the group on a page of pageSize.
void AlignObjects(const QList<CardObject *> &objects, AlignChoice horizontal, AlignChoice vertical,
                  const QSize &pageSize);
void SizeObjects(const QList<CardObject *> &objects, SizeChoice width, int widthValue, SizeChoice height,
                 int heightValue);

class TAlignDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TAlignDialog(QWidget *parent = nullptr);
    AlignChoice horizontal() const;
    AlignChoice vertical() const;
    void setChoices(AlignChoice horizontal, AlignChoice vertical);

private:
    QButtonGroup *m_horizontal;
    QButtonGroup *m_vertical;
};

class TSizeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TSizeDialog(QWidget *parent = nullptr);
    SizeChoice widthChoice() const;
    SizeChoice heightChoice() const;
    int widthValue() const;
    int heightValue() const;
    void setChoices(SizeChoice width, int widthValue, SizeChoice height, int heightValue);

private:
    QButtonGroup *m_width;
    QButtonGroup *m_height;
    QSpinBox *m_widthValue;
    QSpinBox *m_heightValue;
};
