/*
 * Moves and resizes card objects one axis at a time, and builds two modal dialogs whose radio
 * groups pick the choice for each axis. AlignObjects and SizeObjects call the same per-axis helper
 * twice: once with the horizontal pair of CardObject members and once with the vertical pair,
 * chosen by member pointers. In each dialog a button's id equals its AlignChoice or SizeChoice
 * value. Reading a choice therefore casts the checked id, and setting one looks a button up by the
 * cast value. This means the order of the texts in each constructor must follow the enum order.
 */
#include "AlignDialogs.h"

#include <QCoreApplication>

#include "document/CardObject.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One axis of an object: position and extent.
struct Axis
{
    // Member pointers let one helper serve both axes: Left with Width, or Top with Height.
    int CardObject::*pos;
    int CardObject::*size;
};

// The first object is the reference for LeftTop, Centers and RightBottom. It goes through the same
// loop but lands where it already is. For Centers, a reference at 10 with size 100 and an object
// of size 40 gives 10 + (100 - 40) / 2 = 50.
void alignAxis(const QList<CardObject *> &objects, AlignChoice choice, Axis axis, int pageExtent)
{
    // This return also keeps an empty list from reaching objects.first().
    if (objects.isEmpty() || choice == AlignChoice::NoChange)
        return;
    const CardObject *ref = objects.first();
    const int refPos = ref->*axis.pos;
    const int refSize = ref->*axis.size;
    switch (choice) {
    case AlignChoice::NoChange:
        break;
    case AlignChoice::LeftTop:
        for (CardObject *o : objects)
            o->*axis.pos = refPos;
        break;
    case AlignChoice::Centers:
        for (CardObject *o : objects)
            o->*axis.pos = refPos + (refSize - o->*axis.size) / 2;
        break;
    case AlignChoice::RightBottom:
        for (CardObject *o : objects)
            o->*axis.pos = refPos + refSize - o->*axis.size;
        break;
    // Only the positions are spread evenly, not the gaps between edges. The lowest and highest
    // positions stay put, and with fewer than three objects there is nothing between them to move.
    case AlignChoice::SpaceEqually: {
        if (objects.size() < 3)
            break;
        QList<CardObject *> sorted = objects;
        // stable_sort keeps the list order among objects at equal positions.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](const CardObject *a, const CardObject *b) { return a->*axis.pos < b->*axis.pos; });
        const int first = sorted.first()->*axis.pos;
        const int last = sorted.last()->*axis.pos;
        const qsizetype gaps = sorted.size() - 1;
        for (qsizetype i = 1; i < gaps; ++i)
            sorted[i]->*axis.pos = first + int((qint64(last - first) * i) / gaps);
        break;
    }
    case AlignChoice::CenterInWindow: {
        int lo = objects.first()->*axis.pos;
        int hi = lo + objects.first()->*axis.size;
        for (const CardObject *o : objects) {
            lo = std::min(lo, o->*axis.pos);
            hi = std::max(hi, o->*axis.pos + o->*axis.size);
        }
        // The whole group shifts as one, so its layout is kept. For example, a span of 10..50 on a
        // page of 200 gives shift = (200 - 40) / 2 - 10 = 70, which leaves 80 pixels on each side.
        const int shift = (pageExtent - (hi - lo)) / 2 - lo;
        for (CardObject *o : objects)
            o->*axis.pos += shift;
        break;
    }
    }
}

// ShrinkToSmallest and GrowToLargest take the minimum or maximum over every object, while Value
// uses the spin box number. For example, widths 30, 80 and 50 shrink to 30. The result is clamped
// to at least 1, so a size of zero or less is never stored.
void sizeAxis(const QList<CardObject *> &objects, SizeChoice choice, int value, int CardObject::*size)
{
    if (objects.isEmpty() || choice == SizeChoice::NoChange)
        return;
    int target = value;
    if (choice != SizeChoice::Value) {
        target = objects.first()->*size;
        for (const CardObject *o : objects)
            target = choice == SizeChoice::ShrinkToSmallest ? std::min(target, o->*size) : std::max(target, o->*size);
    }
    for (CardObject *o : objects)
        o->*size = std::max(1, target);
}

// Button i gets id i, so the ids follow the enum order. The optional extra widget sits beside the
// last button, which is the Value choice with its spin box.
QGroupBox *choiceBox(const QString &title, const QStringList &texts, QButtonGroup *group, QWidget *extra = nullptr)
{
    auto *box = new QGroupBox(title);
    auto *layout = new QVBoxLayout(box);
    for (int i = 0; i < texts.size(); ++i) {
        auto *b = new QRadioButton(texts.at(i));
        b->setObjectName(QStringLiteral("choice%1").arg(i));
        group->addButton(b, i);
        if (extra && i == texts.size() - 1) {
            auto *row = new QHBoxLayout;
            row->addWidget(b);
            row->addWidget(extra);
            layout->addLayout(row);
        } else {
            layout->addWidget(b);
        }
    }
    // Starting with the first button checked in the exclusive group means checkedId() always names
    // a choice.
    group->button(0)->setChecked(true);
    return box;
}

// Accept and reject are wired to the dialog, so exec() reports which button closed it.
QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(QCoreApplication::translate("AlignDialogs", "确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QCoreApplication::translate("AlignDialogs", "取消"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

// The two axes are independent; each call with NoChange leaves its axis alone.
void AlignObjects(const QList<CardObject *> &objects, AlignChoice horizontal, AlignChoice vertical,
                  const QSize &pageSize)
{
    alignAxis(objects, horizontal, Axis{&CardObject::Left, &CardObject::Width}, pageSize.width());
    alignAxis(objects, vertical, Axis{&CardObject::Top, &CardObject::Height}, pageSize.height());
}

void SizeObjects(const QList<CardObject *> &objects, SizeChoice width, int widthValue, SizeChoice height,
                 int heightValue)
{
    sizeAxis(objects, width, widthValue, &CardObject::Width);
    sizeAxis(objects, height, heightValue, &CardObject::Height);
}

TAlignDialog::TAlignDialog(QWidget *parent)
    : QDialog(parent), m_horizontal(new QButtonGroup(this)), m_vertical(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("TAlignDialog"));
    setWindowTitle(tr("对齐"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(choiceBox(tr("水平"),
                             {tr("不变"), tr("左边对齐"), tr("中心对齐"),
                              tr("右边对齐"), tr("等间距"),
                              tr("在页面中居中")},
                             m_horizontal));
    row->addWidget(choiceBox(tr("垂直"),
                             {tr("不变"), tr("顶端对齐"), tr("中心对齐"),
                              tr("底端对齐"), tr("等间距"),
                              tr("在页面中居中")},
                             m_vertical));
    layout->addLayout(row);
    layout->addWidget(okCancel(this));
}

// This is a plain cast, valid because choiceBox gave each button its enum value as id.
AlignChoice TAlignDialog::horizontal() const
{
    return AlignChoice(m_horizontal->checkedId());
}

AlignChoice TAlignDialog::vertical() const
{
    return AlignChoice(m_vertical->checkedId());
}

// Every AlignChoice value has a button, since each group was built with six texts for six values.
void TAlignDialog::setChoices(AlignChoice horizontal, AlignChoice vertical)
{
    m_horizontal->button(int(horizontal))->setChecked(true);
    m_vertical->button(int(vertical))->setChecked(true);
}

// The spin boxes are created without a parent and become children of the dialog when choiceBox
// lays them out.
TSizeDialog::TSizeDialog(QWidget *parent)
    : QDialog(parent), m_width(new QButtonGroup(this)), m_height(new QButtonGroup(this)),
      m_widthValue(new QSpinBox), m_heightValue(new QSpinBox)
{
    setObjectName(QStringLiteral("TSizeDialog"));
    setWindowTitle(tr("大小"));
    for (QSpinBox *s : {m_widthValue, m_heightValue}) {
        s->setRange(1, 32767);
        s->setValue(100);
    }
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(choiceBox(tr("宽度"),
                             {tr("不变"), tr("缩小到最小"),
                              tr("放大到最大"), tr("宽度：")},
                             m_width, m_widthValue));
    row->addWidget(choiceBox(tr("高度"),
                             {tr("不变"), tr("缩小到最小"),
                              tr("放大到最大"), tr("高度：")},
                             m_height, m_heightValue));
    layout->addLayout(row);
    layout->addWidget(okCancel(this));
}

SizeChoice TSizeDialog::widthChoice() const
{
    return SizeChoice(m_width->checkedId());
}

SizeChoice TSizeDialog::heightChoice() const
{
    return SizeChoice(m_height->checkedId());
}

int TSizeDialog::widthValue() const
{
    return m_widthValue->value();
}

int TSizeDialog::heightValue() const
{
    return m_heightValue->value();
}

void TSizeDialog::setChoices(SizeChoice width, int widthValue, SizeChoice height, int heightValue)
{
    m_width->button(int(width))->setChecked(true);
    m_height->button(int(height))->setChecked(true);
    // The spin box clamps the value into its range of 1..32767.
    m_widthValue->setValue(widthValue);
    m_heightValue->setValue(heightValue);
}
