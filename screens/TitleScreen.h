#pragma once
// The title and story screen: the first thing a user sees. It takes the
// scene window's size, plays the title music, hides the scene window behind
// it and reveals a nine-line story, one line every two seconds. "はじめる"
// switches to the scene music and the scene; "やめる" ends the program.

#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Timer.h"
#include "screens/StoryStep.h"
#include "sound/Sounds.h"

#include <array>

class QFrame;
class QLabel;
class QPushButton;

class TForm2 : public Form {
public:
    // `scene` is the scene window: its size is taken, it is hidden behind
    // this screen and shown by はじめる; the players are the program's.
    TForm2(StoryState& story, Sounds& sounds, Form& scene);

    QPushButton* Button1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QFrame* Shape1 = nullptr;
    QLabel* l9 = nullptr;
    QLabel* l1 = nullptr;
    QLabel* l2 = nullptr;
    QLabel* l3 = nullptr;
    QLabel* l4 = nullptr;
    QLabel* l5 = nullptr;
    QLabel* l6 = nullptr;
    QLabel* l7 = nullptr;
    QLabel* l8 = nullptr;
    Timer Timer1;
    QPushButton* Button2 = nullptr;
    EdgePanels Panels;  // Panel4 top, Panel1 bottom, Panel2 left, Panel3 right

    // The story lines in the order they are revealed.
    std::array<QLabel*, StoryLines> StoryLineLabels() const { return {l1, l2, l3, l4, l5, l6, l7, l8, l9}; }

    void Timer1Timer();
    void Button1Click();
    void Button2Click();

protected:
    void FormShow() override;
    bool event(QEvent* event) override;

private:
    void DescribeForScreenReaders();

    StoryState& story_;
    Sounds& sounds_;
    Form& scene_;
};
