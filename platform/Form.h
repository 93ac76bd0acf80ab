#pragma once
// The base of the program's windows: created hidden, shown, hidden and
// closed by the windows' own rules, with create, show and activate events
// that run through the guard. The first window created is the main window;
// closing it ends the program, closing any other window hides it.

#include "platform/Controls.h"
#include "platform/FirstActivation.h"
#include "platform/LeftPressRouting.h"
#include "platform/OuterGeometry.h"

#include <QWidget>

#include <optional>

class TitleBar;

class Form : public QWidget {
public:
    enum class Frame {
        Sizeable,  // a normal resizable window
        Fixed,     // fixed size and state, a caption bar and no caption buttons
    };

    ~Form() override;

    // Makes the window visible and brings it to the front. Showing a hidden
    // window runs FormShow first; the first showing centres the window.
    void Show();
    void Hide();
    // The main window asks the event loop to end; any other window hides.
    void Close();

    // The outer size, frame included. The window system tells a window's
    // frame only once it has shown it; until then the frame counts as none.
    int Width() const;
    int Height() const;
    // Sets the outer size: the client area is what the frame leaves of it.
    // When the frame becomes known or changes, the outer size stays.
    void SetWidth(int width);
    void SetHeight(int height);

    // Where the client area begins, and its size: below the title bar the
    // window draws itself where the window system draws none (Wayland
    // without the compositor's title bars); the whole window elsewhere.
    // Controls are placed and the window's own drawing and pointer are
    // taken in the client area's coordinates.
    QPoint ClientOrigin() const;
    QSize ClientSize() const;
    QRect ClientArea() const;
    // Sizes the client area; a fixed window's size is fixed at it.
    void SetClientSize(int width, int height);
    // The title bar the window draws itself, or none.
    TitleBar* OwnTitleBar() const { return titleBar_; }

    // The window's background colour.
    void SetColor(const QColor& color);
    // Pointer moves are reported with no button held too: the scene keeps
    // where the pointer is whether a button is held or not.
    void ReportEveryPointerMove() { setMouseTracking(true); }

    bool IsMainWindow() const { return MainWindow() == this; }
    static Form* MainWindow();

    // How long the main window waits at its first showing for the window
    // system to activate it before it counts the showing as activation.
    static constexpr int FirstActivationGraceMs = FirstActivation::GraceMs;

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
    void Activated();
    void KeepNormalState();

    Frame frame_;
    TitleBar* titleBar_ = nullptr;
    OuterGeometry geometry_;
    FirstActivation activation_;
    bool shownBefore_ = false;
    std::optional<EdgePanels> edgePanels_;
    LeftPressRouting leftPress_;
};

// The client area's origin in `window`: a form's, or none.
QPoint ClientOriginOf(const QWidget& window);
