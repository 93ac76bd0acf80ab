#include "platform/FontWarmUp.h"

#include "platform/Fonts.h"

#include <QFontMetrics>
#include <QString>

#include <fontconfig/fontconfig.h>
#include <pthread.h>

FontConfigWarmUp::FontConfigWarmUp()
    : thread_([this] {
          pthread_setname_np(pthread_self(), "font-warm-up");
          // Qt's font database asks for the same configuration when it is
          // first used, and finds it read.
          FcInit();
          reading_.set_value();
      })
{
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    thread_.join();
}

std::jthread WarmUpFaces(FontConfigWarmUp& config)
{
    return std::jthread([read = config.Read()] {
        pthread_setname_np(pthread_self(), "face-warm-up");
        read.wait();
        // Measuring a line in each face lists the installed faces and sorts
        // out the stand-ins for each; both are kept for every thread.
        for (Face face : {Face::MsPGothic, Face::HgSeikaisho, Face::FaKyokasho})
            QFontMetrics(FaceFont(face, 24)).horizontalAdvance(QStringLiteral("海の思い出 Aa"));
    });
}
