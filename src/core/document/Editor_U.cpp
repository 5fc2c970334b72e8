#include "Editor_U.h"

#include "ContentStream.h"

#include "common/Units.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr std::array<ZoomStep, 10> kZoomSteps = {{
    {1, QT_TRANSLATE_NOOP("TEditor_F", "5%"), 40, 0.05f, 28.35f, 20},
    {2, QT_TRANSLATE_NOOP("TEditor_F", "10%"), 80, 0.1f, 28.35f, 10},
    {3, QT_TRANSLATE_NOOP("TEditor_F", "20%"), 160, 0.2f, 28.35f, 5},
    {4, QT_TRANSLATE_NOOP("TEditor_F", "50%"), 400, 0.5f, 28.35f, 2},
    {5, QT_TRANSLATE_NOOP("TEditor_F", "80%"), 640, 0.8f, 22.68f, 1},
    {6, QT_TRANSLATE_NOOP("TEditor_F", "默认大小"), 800, 1.0f, 28.35f, 1},
    {7, QT_TRANSLATE_NOOP("TEditor_F", "140%"), 1120, 1.4f, 39.69f, 1},
    {8, QT_TRANSLATE_NOOP("TEditor_F", "170%"), 1360, 1.7f, 48.19f, 1},
    {9, QT_TRANSLATE_NOOP("TEditor_F", "200%"), 1600, 2.0f, 56.69f, 1},
    {10, QT_TRANSLATE_NOOP("TEditor_F", "400%"), 3200, 4.0f, 113.39f, 1},
}};

bool validZoomIndex(int index)
{
    return index >= kZoomIndexMin && index <= kZoomIndexMax;
}

// The class name without its leading "T": the stem of generated object names.
QString nameStem(const CardObject &obj)
{
    QString stem = obj.className();
    if (stem.startsWith(QLatin1Char('T')))
        stem.remove(0, 1);
    return stem;
}

} // namespace

const ZoomStep &ZoomStepAt(int index)
{
    return kZoomSteps[size_t((validZoomIndex(index) ? index : kZoomIndexDefault) - 1)];
}

QString ZoomCaption(int index)
{
    return QCoreApplication::translate("TEditor_F", ZoomStepAt(index).caption);
}

RulerSettings ComputeRulerSettings(int resolution, int zoomIndex)
{
    const ZoomStep &step = ZoomStepAt(zoomIndex);
    const int dpi = EffectiveResolution(resolution);
    RulerSettings r;
    r.tickSpacing = step.tickSpacing;
    r.valuePerTick = 72.0 / dpi * step.multiplier * 10;
    const long long tenths = std::llround(72 * step.multiplier * 10);
    r.decimals = (tenths % dpi) != 0 ? 1 : 0;
    return r;
}

TEditor_F::TEditor_F() = default;

TEditor_F::TEditor_F(const QString &caption, int width, int height, int resolution)
    : Caption(caption), Width(width), Height(height), Tag(resolution)
{
}

TEditor_F::~TEditor_F()
{
    clearObjects();
}

int TEditor_F::resolution() const
{
    return EffectiveResolution(Tag);
}

int PageZoom::index() const
{
    return validZoomIndex(m_index) ? m_index : kZoomIndexDefault;
}

void PageZoom::set(int index)
{
    if (validZoomIndex(index))
        m_index = index;
}

void PageZoom::zoomIn()
{
    if (index() < kZoomIndexMax)
        set(index() + 1);
}

void PageZoom::zoomOut()
{
    if (index() > kZoomIndexMin)
        set(index() - 1);
}

float PageZoom::factor() const
{
    return ZoomStepAt(index()).factor;
}

int PageZoom::zoomed(int length) const
{
    return int(std::nearbyint(double(length) * ZoomStepAt(index()).scale / 800.0));
}

int TEditor_F::indexOf(const CardObject *obj) const
{
    for (size_t i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i].get() == obj)
            return int(i);
    }
    return -1;
}

const CardObject *TEditor_F::findObject(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    for (const auto &o : m_objects) {
        if (o->Name.compare(name, Qt::CaseInsensitive) == 0)
            return o.get();
    }
    return nullptr;
}

CardObject *TEditor_F::findObject(const QString &name)
{
    const int i = indexOf(std::as_const(*this).findObject(name));
    return i >= 0 ? objectAt(i) : nullptr;
}

bool TEditor_F::isNameUsed(const QString &name, const CardObject *except) const
{
    for (const auto &o : m_objects) {
        if (o.get() != except && o->Name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString TEditor_F::uniqueName(const QString &base) const
{
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        if (!isNameUsed(name))
            return name;
    }
}

CardObject *TEditor_F::addObject(std::unique_ptr<CardObject> obj)
{
    return insertObject(objectCount(), std::move(obj));
}

CardObject *TEditor_F::insertObject(int index, std::unique_ptr<CardObject> obj)
{
    if (!obj)
        return nullptr;
    if (obj->Name.isEmpty() || isNameUsed(obj->Name))
        obj->Name = uniqueName(nameStem(*obj));
    index = std::clamp(index, 0, objectCount());
    CardObject *raw = obj.get();
    m_objects.insert(m_objects.begin() + index, std::move(obj));
    return raw;
}

std::unique_ptr<CardObject> TEditor_F::takeObject(CardObject *obj)
{
    const int i = indexOf(obj);
    if (i < 0)
        return nullptr;
    std::unique_ptr<CardObject> out = std::move(m_objects[size_t(i)]);
    m_objects.erase(m_objects.begin() + i);
    return out;
}

void TEditor_F::removeObject(CardObject *obj)
{
    takeObject(obj);
}

void TEditor_F::clearObjects()
{
    while (!m_objects.empty())
        m_objects.pop_back();
}

void TEditor_F::moveObject(int from, int to)
{
    if (from < 0 || from >= objectCount())
        return;
    to = std::clamp(to, 0, objectCount() - 1);
    if (from == to)
        return;
    std::unique_ptr<CardObject> obj = std::move(m_objects[size_t(from)]);
    m_objects.erase(m_objects.begin() + from);
    m_objects.insert(m_objects.begin() + to, std::move(obj));
}

void TEditor_F::bringToFront(CardObject *obj)
{
    moveObject(indexOf(obj), objectCount() - 1);
}

void TEditor_F::sendToBack(CardObject *obj)
{
    moveObject(indexOf(obj), 0);
}

void TEditor_F::raiseObject(CardObject *obj)
{
    const int i = indexOf(obj);
    if (i >= 0)
        moveObject(i, i + 1);
}

void TEditor_F::lowerObject(CardObject *obj)
{
    const int i = indexOf(obj);
    if (i > 0)
        moveObject(i, i - 1);
}

QByteArray TEditor_F::SaveContent() const
{
    return content::writePage(*this);
}

void TEditor_F::LoadContent(const QByteArray &stream)
{
    content::readPage(stream, *this);
}
