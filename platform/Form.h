#pragma once
// The base of the program's windows: created hidden, shown, hidden and
// closed by the windows' own rules, with create, show and activate events
// that run through the guard. The first window created is the main window;
// closing it ends the program, closing any other window hides it.

#include "platform/Controls.h"

#include <QWidget>

#include <optional>

class Form : public QWidget {
public:
    enum class Frame {
        Sizeable,  // a normal resizable window
        Fixed,     // fixed size, a caption bar and no caption buttons
    };

    ~Form() override;

    // Makes the window visible and brings it to the front. Showing a hidden
    // window runs FormShow first; the first showing centres the window.
    void Show();
    void Hide();
    // The main window asks the event loop to end; any other window hides.
    void Close();

    // The outer size, frame included.
    int Width() const;
    int Height() const;
    void SetWidth(int width);
    void SetHeight(int height);

    // The window's background colour.
    void SetColor(const QColor& color);

    bool IsMainWindow() const { return MainWindow() == this; }
    static Form* MainWindow();

    // How long the main window waits at its first showing for the window
    // system to activate it before it counts the showing as activation.
    static constexpr int FirstActivationGraceMs = 300;

protected:
    explicit Form(Frame frame);

    // Run by the derived class at the end of its construction.
    void Create();

    // Lines the client area's edges with raised panels that follow its size.
    EdgePanels AddEdgePanels();

    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormActivate() {}

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize FrameExtent() const;
    void CentreOnScreen();
    void Activated();

    Frame frame_;
    bool shownBefore_ = false;
    bool activatedBefore_ = false;
    std::optional<EdgePanels> edgePanels_;
};
