#pragma once
// The help and credits screen: how to play, who made the toy, and one way
// back, "もどる". Nothing on it changes while it is up.

#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/WrappedLabel.h"

class QLabel;
class QPushButton;

class TForm3 : public Form {
public:
    // `scene` is the scene window, which もどる brings back.
    explicit TForm3(Form& scene);

    QPushButton* Button5 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    WrappedLabel* Label4 = nullptr;
    WrappedLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    WrappedLabel* Label7 = nullptr;
    WrappedLabel* Label8 = nullptr;
    WrappedLabel* Label9 = nullptr;
    WrappedLabel* Label10 = nullptr;
    EdgePanels Panels;  // Panel4 top, Panel3 bottom, Panel2 left, Panel1 right

    void Button5Click();

private:
    void DescribeForScreenReaders();

    Form& scene_;
};

// The author's addresses shown on the screen.
inline constexpr const char* AuthorMail = "mokero@example.com";
inline constexpr const char* AuthorHomePage = "http://www.example.com/";
