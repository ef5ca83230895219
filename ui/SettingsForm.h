#pragma once

#include <cstdint>

#include "ui/ModalForm.h"

class Basket;
class Player;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

// The settings dialog: start counts, first mover and difficulty for the
// games to come. It only holds and checks its texts; a new game reads them.
class TfSettings : public ModalForm {
    Q_OBJECT

public:
    explicit TfSettings(QWidget* parent = nullptr);

    // The controls of the form, read by a new game.
    QComboBox* cbRed = nullptr;
    QComboBox* cbBlue = nullptr;
    QComboBox* cbGreen = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QCheckBox* cbUseSettings = nullptr;
    QGroupBox* rgFirstStep = nullptr;
    QRadioButton* rbPlayer = nullptr;
    QRadioButton* rbComputer = nullptr;
    QRadioButton* rbRandom = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* cbDifficult = nullptr;

    // The radio group's selection: 0 the player, 1 the computer, 2 random.
    int FirstStepIndex() const;

    // The change handlers of the four combo boxes.
    void cbRedChange();
    void cbBlueChange();
    void cbGreenChange();
    void cbDifficultChange();

private:
    void CheckColourCount(QComboBox* sender);
    // Only the selected radio button is a tab stop.
    void KeepTabStopOnSelection();
};

// What the settings step of a new game writes.
struct SettingsTargets {
    std::int16_t& firstMover;
    std::int16_t& startRed;
    std::int16_t& startBlue;
    std::int16_t& startGreen;
    Basket& basket;
    Player& computer;
};

// The settings step of a new game: when the dialog's check box is ticked,
// the first mover, the start counts (their low 16 bits, unchecked) and the
// computer's depth (refused silently outside 1..10) come from the dialog,
// and it returns true. A text that is no whole number throws EConvertError
// (the first such text, in the order red, blue, green, difficulty) before
// anything has changed.
bool RunSettingsStep(const TfSettings& dialog, const SettingsTargets& targets);

extern TfSettings* fSettings;
