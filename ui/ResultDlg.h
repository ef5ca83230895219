#pragma once

#include <QString>

#include "platform/ModalForm.h"
#include "ui/GameFlow.h"
#include "ui_ResultDlg.h"

// The result dialog: announces the end of a game and asks for another.
class TOKBottomDlg : public ModalForm, public Ui::TOKBottomDlg {
    Q_OBJECT

public:
    explicit TOKBottomDlg(QWidget* parent = nullptr);

    // The headline for the game's end, "Вы выиграли!" in red or "Вы
    // проиграли." in black, which a screen reader hears after the last
    // turn's sentence, when there is one.
    void SetOutcome(Outcome outcome, const QString& lastTurnSaid = {});
};

extern TOKBottomDlg* OKBottomDlg;
