#pragma once

// The main window's and the game flow's own words: what the board, the
// history and the message boxes show, and what a screen reader is told.
// The spoken words and the accessible names keep to full stops and commas,
// which a screen reader does not read out at its usual punctuation level
// (it says "двоеточие" for a colon).
#include <QColor>
#include <QString>

#include <cstdint>

class Basket;

// The program's own wording, misspelt as it has always been: meant as it
// stands. The menu command's text stands so in MainForm.ui too.
inline const QString ChooseAMoveText = QStringLiteral("Выберете ход");
inline const QString AboutCommandText = QStringLiteral("О прогмамме");

inline const QString ErrorCaption = QStringLiteral("Ошибка");
inline const QString CannotMoveText = QStringLiteral("Не могу сделать ход");

// What the board and the history show of each ball colour, by BallColour,
// and what a screen reader says of it.
struct ColourLook {
    QColor colour;
    // A ball's accessible name: its place 1..3, then whether it is there.
    QString ballName;
    // The colour word of a move line.
    QString word;
    // Spoken with one ball ("1 красный"), and with more or as a count
    // ("2 красных", "красных 2").
    QString spokenOne;
    QString spokenMany;
};
const ColourLook& LookOf(int colour);

// The history's lines.
QString HistoryMoveLine(std::int16_t amount, std::int16_t colour, bool byComputer);
inline const QString NewGameLine = QStringLiteral("Новая игра");
inline const QString BannerRule = QStringLiteral("---------------");
inline const QString WinBannerLine = QStringLiteral("Вы выиграли !!!!!!!");
inline const QString LossBannerLine = QStringLiteral("Вы проиграли. Ха - ха - ха.");

// The result dialog's headlines.
inline const QString WinCaption = QStringLiteral("Вы выиграли!");
inline const QString LossCaption = QStringLiteral("Вы проиграли.");

// A paste too long for the history.
QString PasteRefusedText(qsizetype limit);

// What a screen reader is told.
// "красных 1 из 3, синих 2, зелёных 0"
QString SpokenCounts(const Basket& basket);
// "В корзине красных 1 из 3, синих 2, зелёных 0."
QString SpokenBasket(const Basket& basket);
// "Вы положили 2 синих.", "Компьютер положил 1 красный."
QString SpokenMove(std::int16_t amount, std::int16_t colour, bool byComputer);
// "Выбрано 2 синих.", "Выбран 1 красный."
QString SpokenChoice(int move);
// "Нельзя, синих уже 3."
QString SpokenBarred(int move, const Basket& basket);
inline const QString SpokenNewGame = QStringLiteral("Новая игра.");
inline const QString SpokenYourTurn = QStringLiteral("Ваш ход.");
// Start-up's word on whose turn it is, and once how to play by keys.
inline const QString SpokenFirstTurn = SpokenYourTurn
    + QStringLiteral(" Ход выбирают Ctrl и цифра от 1 до 9, играют Ctrl и Enter, о положении спрашивают Ctrl и 0.");
inline const QString SpokenGameOver = QStringLiteral("Игра окончена. Новая игра в меню Игра.");
inline const QString SpokenNothingChosen = QStringLiteral("Ход не выбран.");
// Tab where no other control takes the focus.
inline const QString SpokenFocusStays = QStringLiteral("Фокус остаётся в истории ходов.");
// The state of the game as its key says it: the basket, then that the
// game is over, or whose turn it is and the chosen move, with why it no
// longer fits ("В корзине красных 1 из 3, синих 3, зелёных 0. Ваш ход.
// Выбрано 2 синих. Нельзя, синих уже 3.").
QString SpokenState(const Basket& basket, bool over, int chosen);
