// Frame times of the drawing view: the host's window built on Qt's offscreen platform over one
// drawing, and the view repainted as the user sees it change. Each frame is timed from the
// change to the end of the paint; the median and the slowest of the runs are reported, in ms.
// A render runs on up to 16 threads (gui::renderDrawing), so its times depend on the free cores.
//   bench_gui_frames FILE [--runs N] [--size WxH]
// Frames:
//   extents     zoom to the extents, rendered anew (every entity is a candidate)
//   window      a window of 1/20 of the extents' width about their centre, rendered anew
//   pan step    the window moved by 40 pixels and rendered anew (the view after a pan)
//   pan cached  the same step while the middle button drags: the last image moved
//   overlay     the cursor moves over an unchanged view: the image reused
#include "host/core/ap/Application.h"
#include "host/core/ap/DrawingFiles.h"
#include "host/core/ap/Zoom.h"
#include "host/core/db/Database.h"
#include "host/core/ed/CommandLine.h"
#include "host/gui/DrawingRenderer.h"
#include "host/gui/DrawingWidget.h"
#include "host/gui/GuiHost.h"
#include "host/gui/MainWindow.h"
#include "host/gui/ViewNavigation.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string file;
    int runs = 5;
    int width = 1600;
    int height = 900;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--runs" && i + 1 < argc) {
            options.runs = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--size" && i + 1 < argc &&
                   std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) == 2) {
            continue;
        } else if (options.file.empty() && !argument.starts_with("--")) {
            options.file = argument;
        } else {
            return false;
        }
    }
    return !options.file.empty() && options.width > 0 && options.height > 0;
}

double millisecondsOf(const std::function<void()>& frame) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Runs prepare (untimed), then times frame, runs times; prints the median and the slowest.
void report(const char* name, int runs, const std::function<void()>& prepare,
            const std::function<void()>& frame, gui::DrawingWidget& view) {
    std::vector<double> times;
    const int rendersBefore = view.renderCount();
    for (int run = 0; run < runs; ++run) {
        prepare();
        times.push_back(millisecondsOf(frame));
    }
    std::sort(times.begin(), times.end());
    std::printf("frame %-11s median_ms=%.3f max_ms=%.3f renders=%d\n", name,
                times[times.size() / 2], times.back(), view.renderCount() - rendersBefore);
}

void sendMouse(QWidget& widget, QEvent::Type type, Qt::MouseButton button, const QPointF& at) {
    QMouseEvent event(type, at, widget.mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MiddleButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: bench_gui_frames FILE [--runs N] [--size WxH]\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qt(argc, argv);
    ed::StreamCommandLine errors(stderr);
    ap::Application app(ap::HostIdentity{});
    gui::GuiOptions guiOptions;
    guiOptions.qtDialogs = false;
    guiOptions.rememberGeometry = false;
    guiOptions.viewSize = QSize(options.width, options.height);
    gui::GuiHost host(app, guiOptions);
    host.window().show();
    QCoreApplication::processEvents();

    const std::u16string path = QString::fromLocal8Bit(options.file).toStdU16String();
    const auto loadStart = std::chrono::steady_clock::now();
    AcApDocument* doc = ap::openDrawing(app.documents(), path,
                                        [&](std::u16string_view text) { errors.write(text); });
    if (doc == nullptr) {
        return 1;
    }
    const double loadSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart).count();
    gui::DrawingWidget& view = host.view();
    ed::Editor& editor = app.editor();
    ed::Viewport& viewport = editor.context()->view().viewport;
    if (!ap::zoomExtents(editor)) {
        std::fprintf(stderr, "bench_gui_frames: the drawing has nothing to show\n");
        return 1;
    }
    const ed::Viewport extents = viewport;
    QImage probe(options.width, options.height, QImage::Format_RGB32);
    const gui::RenderCounts all = gui::renderDrawing(probe, *doc->database(), extents);
    std::printf("drawing %s load_s=%.2f view=%dx%d entities_in_view=%zu\n", options.file.c_str(),
                loadSeconds, options.width, options.height, all.candidates);

    const auto render = [&] {
        view.repaint();
    };
    report(
        "extents", options.runs,
        [&] {
            viewport = extents;
            view.invalidateDrawing();
        },
        render, view);

    ed::Viewport window = extents;
    window.height = extents.height / 20.0;
    const gui::RenderCounts part = gui::renderDrawing(probe, *doc->database(), window);
    report(
        "window", options.runs,
        [&] {
            viewport = window;
            view.invalidateDrawing();
        },
        render, view);
    std::printf("window entities_in_view=%zu\n", part.candidates);

    int step = 0;
    report(
        "pan step", options.runs,
        [&] {
            viewport = window;
            gui::panByPixels(viewport, 40.0 * (++step % 2 == 0 ? 1 : -1), 0.0);
        },
        render, view);

    viewport = window;
    view.repaint();
    const QPointF grab(options.width / 2.0, options.height / 2.0);
    sendMouse(view, QEvent::MouseButtonPress, Qt::MiddleButton, grab);
    QPointF at = grab;
    report(
        "pan cached", options.runs, [] {},
        [&] {
            at += QPointF(40, 0);
            sendMouse(view, QEvent::MouseMove, Qt::NoButton, at);
            view.repaint();
        },
        view);
    sendMouse(view, QEvent::MouseButtonRelease, Qt::MiddleButton, at);
    view.repaint();

    report(
        "overlay", options.runs, [] {},
        [&] {
            at += QPointF(1, 1);
            sendMouse(view, QEvent::MouseMove, Qt::NoButton, at);
            view.repaint();
        },
        view);
    return 0;
}
