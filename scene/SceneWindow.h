#pragma once
// The scene window, the program's main window: the sea scene drawn by the
// 100 ms tick, a separator strip and five buttons below it. It holds the
// pictures the scene is made of and composes the swimmer over the sea.

#include "platform/Form.h"
#include "platform/PictureHolder.h"
#include "platform/Timer.h"
#include "platform/WindowSurface.h"
#include "scene/Scene.h"
#include "sound/SoundPlayer.h"


class QFrame;
class QPushButton;

class Tform1 : public Form, public SceneOutput {
public:
    explicit Tform1(SceneState& state = TheSceneState);
    ~Tform1() override;

    // Hidden picture holders: background, sprite sheet, transparency mask
    // and composition buffer.
    PictureHolder bak{512, 512};
    PictureHolder hito{256, 256};
    PictureHolder mask{37, 29};
    PictureHolder mem{72, 53};
    Timer Timer1;
    // Sound players: the music, the swim sound, the voice clips.
    SoundPlayer mp1;
    SoundPlayer wav1;
    SoundPlayer wav2;
    QFrame* Panel1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;

    // The compositor.
    void BuildMask(PictureHolder& Source, PictureHolder& Target);
    void SharePalette();
    void PresentScene() override;

    Scene& GetScene() { return scene_; }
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

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The scene's drawing steps and sound.
    void DrawCell(const TActor& actor) override;
    void RestoreBackground(const TActor& actor) override;
    void PlaySwimSound() override;
    int32_t BackgroundWidth() const override { return bak.Width(); }
    int32_t BackgroundHeight() const override { return bak.Height(); }

    void PlayVoiceClip(const char* fileName);

    SceneState& state_;
    Scene scene_;
    WindowSurface surface_;
};
