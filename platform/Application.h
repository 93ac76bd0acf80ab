#pragma once
// The application's title: the caption of every error box. Kept apart from
// Qt's display name, which Qt would append to every window caption.

#include <QString>

void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

class QApplication;
// The program ends when its main window closes, not when its last visible
// window is hidden (the scene window hides behind the title screen).
void EndOnlyWithTheMainWindow(QApplication& app);
