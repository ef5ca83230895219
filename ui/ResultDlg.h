#pragma once

#include "ui/ModalForm.h"

class QFrame;
class QLabel;
class QPushButton;

// The result dialog: announces the end of a game and asks for another.
class TOKBottomDlg : public ModalForm {
    Q_OBJECT

public:
    explicit TOKBottomDlg(QWidget* parent = nullptr);

    // The controls of the form.
    QFrame* Bevel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

extern TOKBottomDlg* OKBottomDlg;
