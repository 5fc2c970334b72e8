/*
 * Keeps a page's card objects as owned pointers in stacking order, with index 0 at the bottom.
 * Objects are found by pointer or by a case-insensitive name. Insertion gives each object a name
 * unique on the page, and removal hands ownership back to the caller. All reordering goes through
 * moveObject by index. Saving and loading the content stream are passed to the content namespace.
 */
#include "Editor_U.h"

#include "ContentStream.h"

#include "common/Units.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

// The class name without its leading "T": the stem of generated object names.
QString nameStem(const CardObject &obj)
{
    QString stem = obj.className();
    if (stem.startsWith(QLatin1Char('T')))
        stem.remove(0, 1);
    return stem;
}

} // namespace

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
    // Reuses the const search, then maps the found pointer back through indexOf to get a mutable
    // one without a const_cast; this costs a second linear pass.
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
    // Tries base1, base2, … until a name is free. With n objects, at most n+1 tries are needed, so
    // the loop always ends.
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
    // A clash counts case-insensitively, so "label1" against an existing "Label1" is renamed as
    // well.
    if (obj->Name.isEmpty() || isNameUsed(obj->Name))
        obj->Name = uniqueName(nameStem(*obj));
    // An out-of-range index is clamped: -5 inserts at the bottom, and anything past the count
    // appends on top.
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
    // The pointer is moved out before the erase, so erasing destroys only an empty slot and the
    // object lives on in out.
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
    // The target is clamped to the last index, so raiseObject on the top object asks for i+1, gets
    // i, and does nothing.
    to = std::clamp(to, 0, objectCount() - 1);
    if (from == to)
        return;
    std::unique_ptr<CardObject> obj = std::move(m_objects[size_t(from)]);
    m_objects.erase(m_objects.begin() + from);
    m_objects.insert(m_objects.begin() + to, std::move(obj));
}

void TEditor_F::bringToFront(CardObject *obj)
{
    // An object not on the page gives -1, which moveObject rejects.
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
    // The test i > 0 leaves both the bottom object and an absent one (-1) where they are.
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
