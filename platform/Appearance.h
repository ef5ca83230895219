#pragma once

// How the forms look: the colour constants, the grounds they are drawn on,
// captions that size themselves, the colour of a control's text, and fonts
// designed in points at 96 pixels per inch.
#include <QColor>
#include <QPalette>
#include <QString>

class QLabel;
class QWidget;

inline const QColor clRed{255, 0, 0};
inline const QColor clBlue{0, 0, 255};
inline const QColor clGreen{0, 128, 0};
inline const QColor clWhite{255, 255, 255};
inline const QColor clBlack{0, 0, 0};
inline const QColor clFuchsia{255, 0, 255};
inline const QColor clNavy{0, 0, 128};

// The forms' fixed text colours were chosen against light grounds and dark
// text: the button face of forms and buttons, the white of edit boxes, black
// window text. A desktop whose theme has such colours keeps them; under a
// dark theme (light text on dark grounds) the forms get those light colours
// back: Windows' button face (240, 240, 240), on which the design's green
// still reads at 4.5:1, white, black, with the theme's highlight and Qt's
// own shades of the face for the style's frames.
QPalette DesignedPalette(const QPalette& desktop);
// Keeps the form, and all it holds, in DesignedPalette of the desktop's
// colours, also when the desktop's theme changes while the program runs.
void KeepDesignedColours(QWidget* form);

// A label's caption; the label fits itself to the text, its left edge fixed.
void SetCaption(QLabel* label, const QString& text);
// The colour of a control's text.
void SetFontColor(QWidget* control, const QColor& colour);
QColor FontColor(const QWidget* control);

// Fixes the form's point-sized fonts in pixels, so every form keeps its
// designed proportions on any screen (high-DPI scaling then scales the
// whole form).
void ApplyDesignFonts(QWidget* form);

// Stands metric-compatible installed faces in for the forms' faces where
// those are missing.
void InstallFontSubstitutes();
