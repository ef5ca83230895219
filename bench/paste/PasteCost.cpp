// What one paste into the history costs the program: how long the event
// loop is blocked from the paste to the painted history (or to the message
// that refuses it), how busy the program stays in the seconds after, and
// how long the next move then takes, from the click to the painted history.
// Usage: paste_cost MEGABYTES lines|line
//   lines: lines of 40 characters; line: one line without a break.
// Prints one line: size, shape and the three figures. Meant for an X display.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/Application.h"
#include "ui/Globals.h"
#include "ui/MainForm.h"
#include "ui/ProgramWindows.h"

namespace {

// How long the program is watched after the paste for work of its own.
constexpr int AfterMs = 3000;

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QString PastedText(qsizetype chars, bool lines)
{
    QString text;
    text.reserve(chars);
    const QString line = QStringLiteral("Вы : 2 синий(х) и ещё немного текста 123");
    while (text.size() < chars) {
        text += line;
        if (lines)
            text += u'\n';
    }
    text.truncate(chars);
    return text;
}

// Calls back after each paint of a widget has reached the window.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* widget, std::function<void()> callback) : onPaint(std::move(callback))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, watched, onPaint);
        return false;
    }

private:
    std::function<void()> onPaint;
};

} // namespace

int main(int argc, char** argv)
{
    const double megabytes = argc > 2 ? std::atof(argv[1]) : 0;
    const bool lines = argc > 2 && std::strcmp(argv[2], "lines") == 0;
    if (megabytes <= 0 || (!lines && (argc < 3 || std::strcmp(argv[2], "line") != 0))) {
        std::fprintf(stderr, "usage: %s MEGABYTES lines|line\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    Application->Initialize();
    ProgramWindows windows;
    Form1->show();
    QTextEdit* history = Form1->reHistory;

    // UTF-8 megabytes of the text's mix of Cyrillic and ASCII.
    const QString text = PastedText(static_cast<qsizetype>(megabytes * 1e6 / 1.6), lines);
    auto* mime = new QMimeData;
    mime->setText(text);
    QGuiApplication::clipboard()->setMimeData(mime);

    QElapsedTimer clock;
    double blockedMs = -1;
    double moveMs = -1;
    double busySeconds = -1;
    bool awaitingMove = false;
    PaintWatch watch(history->viewport(), [&] {
        if (blockedMs < 0 && clock.isValid())
            blockedMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (awaitingMove) {
            awaitingMove = false;
            moveMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            application.quit();
        }
    });
    // A refused paste says so in a message box, which is answered at once.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, &answer, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (blockedMs < 0)
                blockedMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            modal->close();
        }
    });

    QTimer::singleShot(500, history, [&] {
        history->setFocus();
        answer.start(10);
        clock.start();
        history->paste();
        const double cpuBefore = CpuSeconds();
        QTimer::singleShot(AfterMs, history, [&, cpuBefore] {
            busySeconds = CpuSeconds() - cpuBefore;
            // The first move after the paste.
            for (QToolButton* button : Form1->MoveButtons) {
                if (button->isEnabled()) {
                    button->click();
                    break;
                }
            }
            awaitingMove = true;
            clock.start();
            Form1->bNextStep->click();
        });
    });
    application.exec();
    std::printf("%6.1f MB %-5s  blocked %9.1f ms  busy after %5.2f s of %d s  next move %8.1f ms  history %lld chars\n",
                megabytes, lines ? "lines" : "line", blockedMs, busySeconds, AfterMs / 1000, moveMs,
                static_cast<long long>(history->document()->characterCount()));
    return 0;
}
