#pragma once
// Who draws a window's title bar under Wayland. The compositor draws it
// only where it offers the xdg-decoration protocol (KDE's does; GNOME's
// mutter and weston do not); elsewhere the program must. Qt 6.4 draws its
// own only through its GL client-buffer integration, which loads the GL
// driver (some 56 MB of it) into a program that draws everything on the
// CPU; Qt 6.8 draws them without. So Qt's are turned off on every version,
// and where the compositor draws none our windows draw their own
// (platform/TitleBar), the same everywhere.

// Before the application object is made: turns Qt's own title bars off,
// unless the user's environment already says whether Qt draws them
// (QT_WAYLAND_DISABLE_WINDOWDECORATION). Nothing changes on X11.
void LeaveWaylandTitleBarsToUs();

// Whether our windows draw their own title bars: on Wayland, where Qt's are
// off and the compositor draws none. Decided at the first call, once the
// application object exists.
bool WindowsDrawOwnTitleBars();

// Decides it as given; for tests, which run on the offscreen platform.
void ChooseOwnTitleBars(bool own);

// Whether the compositor this process's Wayland display names offers to
// draw title bars; false when it cannot be asked.
bool CompositorDrawsTitleBars();
