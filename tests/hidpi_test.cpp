// At whole-number scale factors the scene stays crisp: every scene pixel is
// drawn as one block of scale x scale device pixels of a single colour, and
// the controls grow with it.

#include "TestEngine.h"
#include "scene/SceneWindow.h"
#include "sound/SoundEngine.h"
#include "sound/SoundFiles.h"

#include <QPushButton>
#include <gtest/gtest.h>

TEST(HighDensity, everyScenePixelIsAWholeBlockOfOneColourAndTheButtonsScale)
{
    const int scale = QStringLiteral(SCALE_FACTOR).toInt();
    SceneState state;
    Sounds sounds{TheEngine()};
    Tform1 window{state, sounds};
    window.Timer1.SetEnabled(false);
    window.wav1.FileName = SoundFilePath("oyogu.wav");
    window.wav1.Open();
    window.Show();
    ASSERT_EQ(window.devicePixelRatio(), scale);

    state.Actors[0].X = 200;
    state.Actors[0].Y = 400;
    window.Timer1Timer();
    const QImage shot = window.grab(QRect(0, 0, 504, 508)).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(504 * scale, 508 * scale));
    const QImage& scene = window.Surface().GetPicture().Pixels();
    int wrong = 0;
    for (int y = 0; y < 508; ++y)
        for (int x = 0; x < 504; ++x)
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    wrong += shot.pixel(x * scale + dx, y * scale + dy) != scene.pixel(x, y);
    EXPECT_EQ(wrong, 0);

    EXPECT_EQ(window.Button1->grab().toImage().size(), QSize(98 * scale, 49 * scale));
    EXPECT_EQ(window.Button1->font().pixelSize(), 19);  // in scaled pixels
}
