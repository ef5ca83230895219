// Plays complete games against the computer through the real windows, "Да"
// after every game, the history growing throughout, and reports the time a
// move takes early and late, and the resident memory against the size of
// the history. A move is timed from the click on "Следующий ход" to the
// history painted with both lines, the player's and the computer's answer.
// Usage: long_play [games [depth [clear]]]   (10000 games at depth 5 by
// default; with "clear" the history is emptied after every thousand games,
// which tells the history's share of the memory from the rest)
// Meant for an X display: Qt 6.4's offscreen platform leaks a connection
// into every modal dialog it shows, which slows late moves on its own.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "platform/Application.h"
#include "ui/AboutForm.h"
#include "ui/Globals.h"
#include "ui/MainForm.h"
#include "ui/ProgramWindows.h"
#include "ui/ResultDlg.h"
#include "ui/SettingsForm.h"

namespace {

// Games at each end of the run whose moves are compared.
constexpr int EndGames = 50;
// A history that has not painted by then never will.
constexpr qint64 PaintLimitMs = 5000;

long ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const auto lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

double Quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

// The 5th and 95th percentiles of the ratio of medians late / early over
// resamples of both sets of moves.
std::pair<double, double> RatioSpread(const std::vector<double>& early, const std::vector<double>& late)
{
    std::mt19937 draw(7);
    const auto resample = [&](const std::vector<double>& v) {
        std::uniform_int_distribution<std::size_t> pick(0, v.size() - 1);
        std::vector<double> r(v.size());
        for (double& x : r)
            x = v[pick(draw)];
        return Quantile(r, 0.5);
    };
    std::vector<double> ratios;
    for (int i = 0; i < 2000; ++i)
        ratios.push_back(resample(late) / resample(early));
    return {Quantile(ratios, 0.05), Quantile(ratios, 0.95)};
}

// Calls back on every paint event of one widget, before the widget paints.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* widget, std::function<void()> callback) : onPaint(std::move(callback))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            onPaint();
        return false;
    }

private:
    std::function<void()> onPaint;
};

void PrintMoves(const char* which, const std::vector<double>& ms)
{
    std::printf("  %-5s %d games %4zu moves  median %7.3f ms  quartiles %7.3f .. %7.3f ms  90%% below %7.3f ms\n", which,
                EndGames, ms.size(), Quantile(ms, 0.5), Quantile(ms, 0.25), Quantile(ms, 0.75), Quantile(ms, 0.9));
}

} // namespace

int main(int argc, char** argv)
{
    const int games = argc > 1 ? std::atoi(argv[1]) : 10000;
    const auto depth = static_cast<std::int16_t>(argc > 2 ? std::atoi(argv[2]) : 5);
    const bool clearHistory = argc > 3 && std::strcmp(argv[3], "clear") == 0;
    if (games < 2 * EndGames || !Computer.SetDepth(depth)) {
        std::fprintf(stderr, "usage: %s [games (%d or more) [depth 1..10 [clear]]]\n", argv[0], 2 * EndGames);
        return 2;
    }
    QApplication application(argc, argv);
    Application->Initialize();
    ProgramWindows windows;
    Form1->show();

    std::mt19937 choose(12345);
    int finished = 0;
    std::vector<double> firstMoves, lastMoves;
    std::printf("%d games at depth %d on the %s platform\n", games, depth, qPrintable(QApplication::platformName()));
    std::printf("%8s %10s %12s\n", "games", "RSS kB", "history chars");

    // The result dialog opens inside the move; a timer that does not fire
    // while its own handler runs cannot answer it, so a second one does.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, &answer, [&] {
        if (QApplication::activeModalWidget() != OKBottomDlg)
            return;
        ++finished;
        if (finished == 1 || finished % 1000 == 0) {
            std::printf("%8d %10ld %12d\n", finished, ResidentKb(), Form1->reHistory->document()->characterCount());
            if (clearHistory)
                Form1->reHistory->clear();
        }
        if (finished >= games)
            OKBottomDlg->CancelBtn->click();
        else
            OKBottomDlg->OKBtn->click();
    });
    answer.start(0);

    // A move is over once the history's paint has reached the window: the
    // backing store flushes within the same update, so a zero timer started
    // from the paint runs after the flush.
    QElapsedTimer moveTimer;
    bool awaitingPaint = false;
    const auto recordMove = [&] {
        if (!awaitingPaint)
            return; // a second paint of the same move
        const double ms = static_cast<double>(moveTimer.nsecsElapsed()) / 1e6;
        if (finished < EndGames)
            firstMoves.push_back(ms);
        else if (finished >= games - EndGames)
            lastMoves.push_back(ms);
        awaitingPaint = false;
    };
    PaintWatch watch(Form1->reHistory->viewport(), [&] {
        if (awaitingPaint)
            QTimer::singleShot(0, Form1->reHistory, recordMove);
    });

    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        if (awaitingPaint && moveTimer.elapsed() > PaintLimitMs) {
            std::fprintf(stderr, "the history did not paint within %lld ms\n", static_cast<long long>(PaintLimitMs));
            application.exit(1);
            return;
        }
        if (QApplication::activeModalWidget() || awaitingPaint)
            return;
        if (finished >= games) {
            tick.stop();
            application.quit();
            return;
        }
        std::vector<QAbstractButton*> open;
        for (QAbstractButton* b : Form1->MoveButtons) {
            if (b->isEnabled())
                open.push_back(b);
        }
        if (open.empty() || !Form1->bNextStep->isEnabled())
            return;
        open[choose() % open.size()]->click();
        const int before = finished;
        moveTimer.start();
        Form1->bNextStep->click();
        // A move that ended the game held the result dialog; its time is not the move's.
        awaitingPaint = finished == before;
    });
    tick.start(0);
    if (application.exec() != 0)
        return 1;

    std::printf("move from the click to the painted history (player's move and the computer's answer):\n");
    PrintMoves("first", firstMoves);
    PrintMoves("last", lastMoves);
    if (!firstMoves.empty() && !lastMoves.empty()) {
        const auto [low, high] = RatioSpread(firstMoves, lastMoves);
        std::printf("  late / early, ratio of medians %.3f (90%% of resamples within %.3f .. %.3f)\n",
                    Quantile(lastMoves, 0.5) / Quantile(firstMoves, 0.5), low, high);
    }
    return 0;
}
