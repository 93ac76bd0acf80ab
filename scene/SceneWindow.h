#pragma once
// The scene window, the program's main window: the sea scene drawn by the
// 100 ms tick, a separator strip and five buttons below it. Its compositor
// holds the pictures the scene is made of; the program hands it the sound
// players and what its first activation and its help button bring up.

#include "platform/Form.h"
#include "platform/Timer.h"
#include "platform/WindowSurface.h"
#include "scene/Compositor.h"
#include "scene/Scene.h"
#include "scene/SceneInput.h"
#include "sound/Sounds.h"

#include <functional>

class QFrame;
class QPushButton;

class Tform1 : public Form, private SceneOutput {
public:
    Tform1(SceneState& state, Sounds& sounds);

    Compositor compositor;
    Timer Timer1;
    // Sound players: the music, the swim sound, the voice clips.
    SoundPlayer& mp1;
    SoundPlayer& wav1;
    SoundPlayer& wav2;
    QFrame* Panel1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;

    // Brought up at the first activation (the title screen) and by ぼく
    // (the help screen); the program sets them.
    std::function<void()> ShowTitleScreen;
    std::function<void()> ShowHelpScreen;

    const WindowSurface& Surface() const { return surface_; }

    // Handlers, as the window's events and controls call them.
    void Timer1Timer();
    void FormMouseDown(MouseButton button, int32_t x, int32_t y);
    void FormMouseMove(int32_t x, int32_t y);
    void FormMouseUp(MouseButton button);
    void mp1Notify();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();

protected:
    void FormCreate() override;
    void FormActivate() override;

    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The scene's drawing steps and sound.
    void DrawCell(const TActor& actor) override { compositor.DrawCell(actor); }
    void PresentScene() override { compositor.PresentScene(surface_); }
    void RestoreBackground(const TActor& actor) override { compositor.RestoreBackground(actor); }
    void PlaySwimSound() override;
    int32_t BackgroundWidth() const override { return compositor.bak.Width(); }
    int32_t BackgroundHeight() const override { return compositor.bak.Height(); }

    void PlayVoiceClip(const char* fileName);

    SceneState& state_;
    Scene scene_;
    WindowSurface surface_;
    // The mouse, touch and keys, played as the scene's pointer input.
    SceneInput input_;
};
