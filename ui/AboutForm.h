#pragma once

#include "platform/ModalForm.h"
#include "ui_AboutForm.h"

// The About box: product name, version and author line.
class TAboutBox : public ModalForm, public Ui::TAboutBox {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);
};

extern TAboutBox* AboutBox;
