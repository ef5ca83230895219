#pragma once

#include "ui/ModalForm.h"

class QFrame;
class QLabel;
class QPushButton;

// The About box: product name, version and author line.
class TAboutBox : public ModalForm {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // The controls of the form.
    QFrame* Panel1 = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Comments = nullptr;
    QLabel* Copyright = nullptr;
    QPushButton* OKButton = nullptr;
};

extern TAboutBox* AboutBox;
