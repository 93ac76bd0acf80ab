#pragma once
// What a screen reader tells of a control (AT-SPI on Linux, through Qt's
// accessibility), and the keys that reach controls kept out of the Tab
// order.

#include <QKeyCombination>
#include <QString>

class QPushButton;
class QWidget;

// What the control is for. A button or a label is named by its own text.
void Describe(QWidget* control, const QString& description);
// A name for a control whose own text does not read well aloud (a window
// without a caption, a text laid out with runs of spaces), and what it is for.
void Describe(QWidget* control, const QString& name, const QString& description);

// What the button does, and a key that clicks it while its window is
// active; its tool tip says both.
void DescribeWithKey(QPushButton* button, const QString& description, QKeyCombination key);

// Screen readers read each of the program's windows as a window with its
// name (a plain widget would be read as an area inside something else).
// Installed once, by the first window made.
void ReadFormsAsWindows();
