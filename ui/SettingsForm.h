#pragma once

#include "ui/ModalForm.h"
#include "ui_SettingsForm.h"

class QComboBox;

// The settings dialog: start counts, first mover and difficulty for the
// games to come. It only holds and checks its texts; a new game reads them.
class TfSettings : public ModalForm, public Ui::TfSettings {
    Q_OBJECT

public:
    explicit TfSettings(QWidget* parent = nullptr);

    // The radio group's selection: 0 the player, 1 the computer, 2 random.
    int FirstStepIndex() const;

    // The change handlers of the four combo boxes.
    void cbRedChange();
    void cbBlueChange();
    void cbGreenChange();
    void cbDifficultChange();

private:
    void CheckColourCount(QComboBox* sender);
};

extern TfSettings* fSettings;
