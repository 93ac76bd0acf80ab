#pragma once
// Reading the font configuration and finding the faces the windows ask for
// takes longer than the rest of the start-up together: the configuration's
// files are parsed, every installed face is listed, and for each face the
// faces that stand in for characters it lacks are sorted out. A second
// thread does it while the GUI thread connects to the display and builds the
// windows, so the title screen comes up sooner.

#include <future>
#include <thread>

// Begins reading the font configuration; made before the application.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    // Ready once the configuration has been read.
    std::shared_future<void> Read() const { return read_; }

private:
    std::promise<void> reading_;
    std::shared_future<void> read_ = reading_.get_future().share();
    std::thread thread_;
};

// Finds each face of the windows on a thread of its own, once the
// application exists and the face names are mapped. Keep what it returns
// for less long than the application: it ends the thread when it goes.
std::jthread WarmUpFaces(FontConfigWarmUp& config);
