#pragma once

// The turn sequence of the game, with no window of its own.
#include <QString>
#include <QStringList>

#include <cstdint>

class Basket;
class Player;

// How a game ended: whose move filled the basket.
enum class Outcome { PlayerWon, ComputerWon };

// A new game, the player's move and the computer's answer, and the end of
// a game, played on the basket and the computer it is given. It decides
// each step and tells its window, through View, what to draw and say, and
// its history, through History, what to write, in the order the player
// sees it.
class GameFlow {
public:
    // What the flow needs of its window.
    class View {
    public:
        // The board anew from the basket: the balls, then the move buttons
        // that fit.
        virtual void ShowBoard(const Basket& shown) = 0;
        virtual void EnableNextStep(bool enabled) = 0;
        // A message box with an OK button, captioned "Ошибка".
        virtual void Tell(const QString& message) = 0;
        // The settings step of a new game: the start, the first mover and
        // the computer's depth from the settings dialog when its check box
        // is ticked; returns whether it was. Throws, changing nothing, for a
        // text that is no whole number.
        virtual bool TakeSettings() = 0;
        // The result dialog, the last turn said before the result; true
        // when the player answers "Да".
        virtual bool AskToPlayAgain(Outcome outcome, const QString& lastTurnSaid) = 0;
        // A new game, once the handler that ended this one has returned.
        virtual void StartNewGameLater() = 0;
        // Said to a screen reader unprompted.
        virtual void Say(const QString& sentence) = 0;
        // Said so once the window is active again, where a dialog had it.
        virtual void SayOnReturn(const QString& sentence) = 0;

    protected:
        ~View() = default;
    };

    // The lines the flow has written into the move history.
    class History {
    public:
        virtual void WriteNewGameLine() = 0;
        virtual void LogMove(std::int16_t amount, std::int16_t colour, bool byComputer) = 0;
        virtual void WriteBanner(Outcome outcome) = 0;

    protected:
        ~History() = default;
    };

    GameFlow(Basket& playedOn, Player& opponent, std::int16_t& firstMoverCode, View& window, History& record);

    // "Новая" and "Да".
    void NewGame();
    // "Следующий ход" with the chosen move's index, -1 for none chosen.
    void PlayerMove(int move);
    void ComputerMove();

private:
    void EndGame(Outcome outcome);
    // A screen reader hears each turn once it is over, moves and basket in
    // one sentence, and `last` after the basket.
    void SayLater(const QString& sentence);
    QString TakeTurnSaid(const QString& last = {});
    void SayTurn(const QString& last = {});

    Basket& basket;
    Player& computer;
    std::int16_t& firstMover;
    View& view;
    History& history;
    QStringList turnSaid;
};
