// What the designer tests share: a program folder of their own, a person who reads every
// message box, and the page view of the main window driven at page points.
#pragma once

#include "app/Main_U.h"
#include "common/Paths.h"
#include "designer/PageView.h"
#include "designer/editframe_U.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "support/TestSupport.h"

#include <QTest>

#include <memory>

// A program folder of its own and a person who reads every message box (and answers Yes).
struct Fixture : ProgramFolder, MessageRecorder
{
};

inline PageView *view(TMain_F &w)
{
    return w.activeFrame()->pageView();
}

inline QPoint at(TMain_F &w, QPointF pagePoint)
{
    return view(w)->toView(pagePoint).toPoint();
}

// Presses at one page point, moves through a few points in between and releases at the last.
inline void drag(TMain_F &w, QPointF from, QPointF to, Qt::KeyboardModifiers mods = {})
{
    PageView *v = view(w);
    QTest::mousePress(v, Qt::LeftButton, mods, at(w, from));
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(v, at(w, from + (to - from) * i / 5));
    QTest::mouseRelease(v, Qt::LeftButton, mods, at(w, to));
}

inline CardObject *addShape(TMain_F &w, QRect bounds)
{
    auto shape = std::make_unique<TShape>();
    shape->setBounds(bounds);
    return w.ActivePageSurface()->addObject(std::move(shape));
}

