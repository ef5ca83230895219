#pragma once

#include <QMainWindow>

#include <array>
#include <cstdint>

#include "game/Basket.h"
#include "ui_MainForm.h"

class CircleShape;
class QToolButton;

// The main window: the board, the move buttons, the history and the game
// flow.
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

private:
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
    void SetHistoryColour(const QColor& colour);
    void AddHistoryLine(const QString& line);
    void FocusHistoryEnd();
};

extern TForm1* Form1;
