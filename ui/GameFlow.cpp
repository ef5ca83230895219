#include "ui/GameFlow.h"

#include "game/Basket.h"
#include "game/FirstMover.h"
#include "game/Player.h"
#include "ui/Wording.h"

GameFlow::GameFlow(Basket& playedOn, Player& opponent, std::int16_t& firstMoverCode, View& window,
                   History& record)
    : basket(playedOn)
    , computer(opponent)
    , firstMover(firstMoverCode)
    , view(window)
    , history(record)
{
}

void GameFlow::NewGame()
{
    view.EnableNextStep(true);
    if (!view.TakeSettings()) {
        basket.FillRandom();
        firstMover = PlayerFirst;
    }
    history.WriteNewGameLine();
    SayLater(SpokenNewGame);
    if (firstMover == RandomFirst)
        firstMover = DrawFirstMover();
    if (firstMover == ComputerFirst)
        ComputerMove();
    view.ShowBoard(basket);
    // Whose turn it is, where the game goes on: after a computer's move in
    // play the player's turn goes without saying.
    SayTurn(SpokenYourTurn);
}

void GameFlow::PlayerMove(int move)
{
    if (move < 0) {
        view.Tell(ChooseAMoveText);
        return;
    }
    const std::int16_t amount = MoveAmount(static_cast<std::int16_t>(move));
    const std::int16_t colour = MoveColour(static_cast<std::int16_t>(move));
    if (!basket.Add(amount, colour)) {
        view.Tell(ChooseAMoveText);
        return;
    }
    // The player's move is drawn before it is written, the computer's
    // written before it is drawn.
    view.ShowBoard(basket);
    history.LogMove(amount, colour, false);
    SayLater(SpokenMove(amount, colour, false));
    if (basket.IsFull()) {
        EndGame(Outcome::PlayerWon);
        return;
    }
    ComputerMove();
    SayTurn();
}

void GameFlow::ComputerMove()
{
    // "Следующий ход" takes no click while the computer moves, and none
    // once it has found no move. Its window keeps the switch off and on
    // again from a screen reader, which would hear of two changes that
    // never showed.
    view.EnableNextStep(false);
    std::int16_t amount = 0;
    std::int16_t colour = 0;
    if (!computer.MakeMove(amount, colour)) {
        SayTurn();
        view.Tell(CannotMoveText);
        return;
    }
    history.LogMove(amount, colour, true);
    SayLater(SpokenMove(amount, colour, true));
    view.ShowBoard(basket);
    view.EnableNextStep(true);
    if (basket.IsFull())
        EndGame(Outcome::ComputerWon);
}

void GameFlow::EndGame(Outcome outcome)
{
    history.WriteBanner(outcome);
    // The last turn is said with the result, before it, as the dialog's
    // alert is read: said on its own, it would come in the same moment as
    // the dialog and could be cut short or lost.
    if (!view.AskToPlayAgain(outcome, TakeTurnSaid())) {
        view.EnableNextStep(false);
        view.SayOnReturn(SpokenGameOver);
        return;
    }
    // Later rather than nested: games that end before the player moves (the
    // computer first on a basket it fills at once) would otherwise deepen
    // the stack with every "Да".
    view.StartNewGameLater();
}

void GameFlow::SayLater(const QString& sentence)
{
    turnSaid << sentence;
}

QString GameFlow::TakeTurnSaid(const QString& last)
{
    if (turnSaid.isEmpty())
        return {};
    turnSaid << SpokenBasket(basket);
    if (!last.isEmpty())
        turnSaid << last;
    const QString said = turnSaid.join(u' ');
    turnSaid.clear();
    return said;
}

void GameFlow::SayTurn(const QString& last)
{
    const QString said = TakeTurnSaid(last);
    if (!said.isEmpty())
        view.Say(said);
}
