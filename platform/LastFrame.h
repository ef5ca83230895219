#pragma once

#include <functional>

class QObject;
class QWidget;

// Whether a shown window may go (be hidden or destroyed) only once its last
// frame is done: on Wayland under Qt before 6.5, whose Wayland client
// destroys a going window's frame callback while its frame thread may be
// destroying the same callback, neither under a lock, which aborts in
// libwayland. Asked of the Qt that runs, as the Wayland client is its plugin.
bool GoingWaitsForLastFrame();

// Runs `go` once the top-level `window`'s last frame is done, with its
// painting held from now on so that no new frame starts meanwhile, or at
// once where nothing needs to wait (GoingWaitsForLastFrame, a hidden
// window). `go` does not run once `context` is destroyed; calls made while
// one waits run in their order when it ends. A compositor that sends no
// frame for a window it hides sends no news of the last one either: past a
// while, `go` runs anyway.
void OnceLastFrameDone(QWidget* window, QObject* context, std::function<void()> go);
