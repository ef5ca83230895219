#pragma once

#include <QMainWindow>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

#include "game/Basket.h"
#include "ui/GameFlow.h"
#include "ui/HistoryWriter.h"
#include "ui_MainForm.h"

class SpokenAnnouncer;

// The main window: the board, the move buttons and the history, which the
// game flow draws through it and writes with its writer. Every control of
// the form is a public member by its name there.
class TForm1 : public QMainWindow, public Ui::TForm1, private GameFlow::View {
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

    // «Игра» → «Новая», and "Да" after a game.
    void N2Click();
    // «Игра» → «Настройка».
    void N9Click();
    // «Игра» → «Выход».
    void N4Click();
    // «Справка» → «О прогмамме».
    void N8Click();
    // "Следующий ход".
    void bNextStepClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The tests drive the board and the history's steps directly.
    friend class TForm1TestAccess;

    void ShowBalls(const Basket& shown);
    void UpdateMoveButtons(const Basket& shown);

    // What the game flow has the window do.
    void ShowBoard(const Basket& shown) override;
    void EnableNextStep(bool enabled) override;
    void Tell(const QString& message) override;
    bool TakeSettings() override;
    bool AskToPlayAgain(Outcome outcome, const QString& lastTurnSaid) override;
    void StartNewGameLater() override;
    void Say(const QString& sentence) override;
    void SayOnReturn(const QString& sentence) override;

    // A move chosen, and why a move's key chose nothing.
    void SayChosen(int move);
    void SayBarred(int move);
    // The game's state, at the player's asking.
    void SayState();
    SpokenAnnouncer* announcer = nullptr;
    bool startSaid = false;
    // Waits for the window to be active again.
    QString saidOnReturn;
    // The move buttons' names as designed; a barred move is named so.
    std::array<QString, MoveCount> moveNames;

    // Made once the form has made the history box.
    std::optional<HistoryWriter> history;
    std::optional<GameFlow> flow;
};

extern TForm1* Form1;
