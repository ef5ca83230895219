#pragma once

#include <QColor>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <initializer_list>

#include "game/Basket.h"
#include "ui_MainForm.h"

class SpokenAnnouncer;

// The main window: the board, the move buttons, the history and the game
// flow. Every control of the form is a public member by its name there.
class TForm1 : public QMainWindow, public Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Indexed by move index (colour * 3 + amount - 1) and by colour * 3 +
    // place; filled once by the constructor.
    std::array<QToolButton*, MoveCount> MoveButtons{};
    std::array<CircleShape*, 9> Balls{};

    // Start counts of the last game started from the settings dialog.
    std::int16_t StartRed = 0;
    std::int16_t StartBlue = 0;
    std::int16_t StartGreen = 0;

    // Event handlers.
    void N9Click();
    void N2Click();
    void bNextStepClick();
    void N8Click();
    void N4Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The tests drive the board and the history's steps directly.
    friend class TForm1TestAccess;

    void ShowBalls();
    void UpdateMoveButtons();
    void ComputerMove();
    // Takes the start of a new game from the settings dialog when its
    // check box is ticked; returns whether it did.
    bool ApplySettings();
    // Shows the result dialog; "Да" starts the next game once the handler
    // that ended this one has returned.
    void AnnounceResult(const QColor& colour, const QString& caption);

    // The move history.
    void LogMove(std::int16_t amount, std::int16_t colour, bool byComputer);
    void WriteNewGameLine();
    void WriteWinBanner();
    void WriteLossBanner();
    void WriteBanner(const QColor& colour, const QString& middleLine);
    // Appends the lines at the end, each a line of its own wholly in the
    // colour, and leaves the caret on the empty line below them.
    void AppendHistoryLines(std::initializer_list<QString> lines, const QColor& colour);

    // The colour of the history's last write.
    QColor lastHistoryColour;

    // What a screen reader says unprompted: each move and new game as it is
    // written, then the basket, all in one sentence once the turn is over or
    // just before a window opens.
    void SayLater(const QString& sentence);
    // The turn's sentences and the basket in one, and none kept; empty
    // when nothing was said.
    QString TakeTurnSaid();
    void SayTurn();
    // A move chosen, and why a move's key chose nothing.
    void SayChosen(int move);
    void SayBarred(int move);
    QStringList turnSentences;
    SpokenAnnouncer* announcer = nullptr;
    bool startSaid = false;
    // The move buttons' names as designed; a barred move is named so.
    std::array<QString, MoveCount> moveNames;
};

extern TForm1* Form1;
