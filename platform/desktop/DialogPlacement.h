#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <optional>

class QDialog;
class QWindow;

// Where a dialog stood: its client area's top-left corner as the X server
// had it, in device-independent pixels and in the server's own, which tell
// apart what the former, at a scale factor other than 1, do not.
struct DialogPlace {
    QPoint place;
    QPoint serverPixels;
};

// Where one dialog shows, for all its showings: the first at its designed
// place, in the middle of the screen's available area (frame included), or
// where Qt puts it (a message box over its parent); each later one where it
// last stood, to the X server's pixel, as the one place it remembers.
class DialogPlacement : public QObject {
public:
    enum class First { AsQtPlacesIt, Designed, ScreenCentre };

    explicit DialogPlacement(QDialog* dialog, First first = First::AsQtPlacesIt);

    // Where the first showing puts it.
    void SetFirst(First place, QPoint designedPlace = {})
    {
        first = place;
        designed = designedPlace;
    }

    // Before a modal showing.
    void PlaceForShowing();
    // Before the dialog shows again within one modal showing, as a new
    // native window where it last stood.
    void PlaceForShowingAgain();
    // The same at `place`, a new native window made there.
    void MakeAnewAt(QPoint place);
    // As the dialog's native window is about to map.
    void Mapping(QWindow* window);

    // Where it last stood at its size in the normal state, on X11.
    const std::optional<DialogPlace>& Remembered() const { return remembered; }
    // It stands still at its size in the normal state: where the player
    // put it, or where it was put back to.
    void Stood(const DialogPlace& place);
    // It was seen at its size in the normal state, whether it stood there
    // or not.
    void Seen(const DialogPlace& place) { seen = place; }
    // The modal showing is over.
    void ShowingEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceForFirstShowing();
    // Has the hidden dialog show again with its client area's top-left
    // corner at `place`.
    void ShowAgainAt(QPoint place);
    void NewNativeWindowAt(QPoint place);
    void ShowAtServerPixels(QWindow* window, const DialogPlace& placed) const;

    QPointer<QDialog> dialog;
    First first;
    QPoint designed;
    bool shown = false;
    std::optional<DialogPlace> remembered;
    bool stoodThisShowing = false;
    std::optional<DialogPlace> seen;
    // Where the next native window is to stand, to the X server's pixel.
    std::optional<DialogPlace> showAt;
    // Centred before its own frame was known: centred again once it is.
    bool recentring = false;
};
