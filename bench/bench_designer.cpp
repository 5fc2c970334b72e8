// The design surface with 500 objects on a 1011 x 638 page: one step of dragging the whole
// selection (the mouse move through the designer, then the repaint it asks for), and one repaint
// of the page with its grid and handles at 100 % and 400 % (as far as a 1280 x 800 window
// shows it). Each median is set against one
// 60 Hz frame (16.7 ms).
// Usage: bench_designer [objects] [rounds]   (runs on the offscreen platform)
#include "designer/DesignSurface.h"

#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "document/PageEditor.h"
#include "designer/PageView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void fillPage(TEditor_F &page, int count)
{
    for (int i = 0; i < count; ++i) {
        const int x = 8 + (i * 37) % 900;
        const int y = 8 + (i * 53) % 560;
        std::unique_ptr<CardObject> obj;
        switch (i % 3) {
        case 0: {
            auto text = std::make_unique<TAALabel>();
            text->Caption = QStringLiteral("姓名 %1").arg(i);
            obj = std::move(text);
            break;
        }
        case 1: {
            auto code = std::make_unique<TBarCode>();
            code->SetBarCode(QString::number(10000000 + i));
            obj = std::move(code);
            break;
        }
        default:
            obj = std::make_unique<TShape>();
            break;
        }
        obj->Left = x;
        obj->Top = y;
        page.addObject(std::move(obj));
    }
}

void sendMouse(PageView &view, QEvent::Type type, QPointF pos)
{
    QMouseEvent event(type, pos, view.mapToGlobal(pos), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
}

// The part a 1280 x 800 window shows, which is all a repaint on screen covers.
double repaintMs(PageView &view, QImage &image)
{
    QElapsedTimer t;
    t.start();
    view.render(&image, QPoint(), QRegion(0, 0, image.width(), image.height()));
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 30;

    TEditor_F page(QStringLiteral("正面"), 1011, 638, 300);
    fillPage(page, count);
    PageEditor editor(page);
    DesignSurface designer;
    PageView view(&editor);
    designer.setDesignedView(&view);
    designer.setActive(true);
    view.show();
    designer.selectAll();

    // Grab one object and drag the whole selection a grid step right and back, step by step.
    const CardObject *lead = page.objectAt(0);
    const QPointF grip = view.toView(QPointF(lead->Left + 2, lead->Top + 2));
    QImage frame(view.size(), QImage::Format_RGB32);
    std::vector<double> drag;
    sendMouse(view, QEvent::MouseButtonPress, grip);
    for (int i = 0; i < rounds; ++i) {
        const double dx = (i % 2 == 0 ? 1 : 0) * designer.gridStepX() + 0.4;
        QElapsedTimer t;
        t.start();
        sendMouse(view, QEvent::MouseMove, grip + QPointF(dx + 3, 0));
        view.render(&frame);
        drag.push_back(t.nsecsElapsed() / 1e6);
    }
    sendMouse(view, QEvent::MouseButtonRelease, grip);

    std::vector<double> at100, at400;
    for (int i = 0; i < rounds; ++i)
        at100.push_back(repaintMs(view, frame));
    view.zoom().set(10);
    view.refresh();
    QImage big(view.size().boundedTo(QSize(1280, 800)), QImage::Format_RGB32);
    for (int i = 0; i < rounds; ++i)
        at400.push_back(repaintMs(view, big));

    const auto report = [](const char *what, const std::vector<double> &times) {
        const double m = median(times);
        std::printf("%-32s median %8.2f ms  (%.2f x a 60 Hz frame)\n", what, m, m / kFrameMs);
    };
    std::printf("%d objects, %d rounds, all selected\n", count, rounds);
    report("drag step (move + repaint)", drag);
    report("repaint at 100 %", at100);
    report("repaint at 400 %", at400);
    return 0;
}
