// Plays complete games against the computer through the real windows
// (offscreen), "Да" after every game, the history growing throughout, and
// reports the time a move takes early and late and the resident memory
// against the size of the history.
// Usage: long_play [games [clear]]   (10000 games by default; with "clear"
// the history is emptied after every thousand games, which tells the
// history's share of the memory from the rest)
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "ui/AboutForm.h"
#include "ui/Globals.h"
#include "ui/MainForm.h"
#include "ui/Platform.h"
#include "ui/ProgramWindows.h"
#include "ui/ResultDlg.h"
#include "ui/SettingsForm.h"

namespace {

long ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int games = argc > 1 ? std::atoi(argv[1]) : 10000;
    const bool clearHistory = argc > 2 && std::strcmp(argv[2], "clear") == 0;
    QApplication application(argc, argv);
    InstallFontSubstitutes();
    ProgramWindows windows;
    Form1->show();

    std::mt19937 choose(12345);
    int finished = 0;
    std::vector<double> firstMoves, lastMoves;
    std::printf("%8s %10s %12s\n", "games", "RSS kB", "history chars");

    // The result dialog opens inside the move; a timer that does not fire
    // while its own handler runs cannot answer it, so a second one does.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (modal == OKBottomDlg) {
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
            }
        }
    });
    answer.start(0);

    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget())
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
        QElapsedTimer timer;
        timer.start();
        Form1->bNextStep->click();
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (finished != before)
            return; // the move ended the game; the dialog's time is not the move's
        if (finished < 10)
            firstMoves.push_back(ms);
        else if (finished >= games - 10)
            lastMoves.push_back(ms);
    });
    tick.start(0);
    application.exec();

    const double first = Median(firstMoves);
    const double last = Median(lastMoves);
    std::printf("move (player's and the computer's answer), median: first 10 games %.3f ms, last 10 games %.3f ms, "
                "difference %.3f ms (target below 50)\n",
                first, last, last - first);
    return 0;
}
