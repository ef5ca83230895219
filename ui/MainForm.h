#pragma once

#include <QColor>
#include <QMainWindow>
#include <QString>

#include <array>
#include <cstdint>
#include <initializer_list>

#include "game/Basket.h"

class CircleShape;
class QAction;
class QFrame;
class QMenu;
class QMenuBar;
class QPushButton;
class QTextEdit;
class QToolButton;

// The main window: the board, the move buttons, the history and the game
// flow.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The controls of the form.
    QMenuBar* MainMenu1 = nullptr;
    QMenu* N1 = nullptr;
    QAction* N2 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QMenu* N5 = nullptr;
    QAction* N8 = nullptr;
    QAction* N9 = nullptr;
    QPushButton* bNextStep = nullptr;
    CircleShape* Shape1 = nullptr;
    CircleShape* Shape2 = nullptr;
    CircleShape* Shape3 = nullptr;
    CircleShape* Shape4 = nullptr;
    CircleShape* Shape5 = nullptr;
    CircleShape* Shape6 = nullptr;
    CircleShape* Shape7 = nullptr;
    CircleShape* Shape8 = nullptr;
    CircleShape* Shape9 = nullptr;
    QFrame* Bevel1 = nullptr;
    QToolButton* sbStep1 = nullptr;
    QToolButton* sbStep2 = nullptr;
    QToolButton* sbStep3 = nullptr;
    QToolButton* sbStep4 = nullptr;
    QToolButton* sbStep5 = nullptr;
    QToolButton* sbStep6 = nullptr;
    QToolButton* sbStep7 = nullptr;
    QToolButton* sbStep8 = nullptr;
    QToolButton* sbStep9 = nullptr;
    QTextEdit* reHistory = nullptr;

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
};

extern TForm1* Form1;
