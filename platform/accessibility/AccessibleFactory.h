#pragma once

// What assistive technology (a screen reader over AT-SPI on Linux) gets of
// the windows beyond Qt's own accessible interfaces: menu commands and
// command buttons that answer first and hold while a modal window is open,
// combo boxes named by their labels, the board's frame as the group of its
// balls, and the balls as images.

// Installs the interfaces; once, after the application object exists and
// before the windows are created.
void InstallAccessibleInterfaces();
