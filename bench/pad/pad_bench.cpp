// Cost of the pad's two pieces of pixel work: a pointer movement over the canvas with the left
// button held (cursor move and one dot), and recording an undo image, each against a plain copy
// of a canvas-sized image measured in the same run.
#include "pad/form_escribir.h"
#include "pad/pad_canvas.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

namespace {

// Widgets need an application object; it lives until the process ends.
void ensureApplication()
{
    if (QApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "pad_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

void BM_PlainCopyOfACanvasImage(benchmark::State& state)
{
    QImage canvas(pad::PadCanvas::kSize, pad::PadCanvas::kSize, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    for (auto _ : state) {
        QImage copy = canvas.copy();
        benchmark::DoNotOptimize(copy.constBits());
    }
}

void BM_PointerMoveWithADot(benchmark::State& state)
{
    ensureApplication();
    pad::FormEScribir window;
    window.setBrushWidth(int(state.range(0)));
    window.show();
    pad::PadCanvas& canvas = *window.mask;
    int step = 0;
    for (auto _ : state) {
        // A stroke across the canvas and back, one pixel a movement.
        const QPointF point(10 + step % 120, 20 + (step / 120) % 100);
        ++step;
        QMouseEvent move(QEvent::MouseMove, point, canvas.mapToGlobal(point), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&canvas, &move);
    }
    benchmark::DoNotOptimize(canvas.image().constBits());
}

void BM_UndoPush(benchmark::State& state)
{
    ensureApplication();
    pad::FormEScribir window;
    for (auto _ : state)
        window.PushUndoImage();
    benchmark::DoNotOptimize(window.history().slot(0).constBits());
}

BENCHMARK(BM_PlainCopyOfACanvasImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PointerMoveWithADot)->Arg(8)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoPush)->Unit(benchmark::kMicrosecond);

} // namespace
