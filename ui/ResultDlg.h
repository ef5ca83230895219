#pragma once

#include "platform/ModalForm.h"
#include "ui_ResultDlg.h"

// The result dialog: announces the end of a game and asks for another.
class TOKBottomDlg : public ModalForm, public Ui::TOKBottomDlg {
    Q_OBJECT

public:
    explicit TOKBottomDlg(QWidget* parent = nullptr);
};

extern TOKBottomDlg* OKBottomDlg;
