#pragma once
// Program-wide hooks a test changes, put back by the guard's end whatever
// way the test ends: a failed assertion cannot leave a later test writing
// into freed memory, or a real error box waiting for a click.

#include "platform/Application.h"
#include "platform/HandlerGuard.h"
#include "sound/SoundFiles.h"

#include <QString>

#include <filesystem>
#include <vector>

// Collects the error boxes the program would show, instead of showing them.
class CollectErrorBoxes {
public:
    CollectErrorBoxes() : previous_(CurrentErrorReporter())
    {
        SetErrorReporter([this](const QString& caption, const QString& text) {
            captions.push_back(caption);
            boxes.push_back(text);
        });
    }
    ~CollectErrorBoxes() { SetErrorReporter(previous_); }
    CollectErrorBoxes(const CollectErrorBoxes&) = delete;
    CollectErrorBoxes& operator=(const CollectErrorBoxes&) = delete;

    std::vector<QString> captions;
    std::vector<QString> boxes;

private:
    ErrorReporter previous_;
};

// Points the program at a folder of sound files of the test's own.
class UseProgramFolder {
public:
    explicit UseProgramFolder(const QString& folder) : previous_(SetProgramFolder(folder)) {}
    explicit UseProgramFolder(const std::filesystem::path& folder) : previous_(SetProgramFolder(folder)) {}
    ~UseProgramFolder() { SetProgramFolder(previous_); }
    UseProgramFolder(const UseProgramFolder&) = delete;
    UseProgramFolder& operator=(const UseProgramFolder&) = delete;

private:
    std::filesystem::path previous_;
};

// Gives the application another title.
class UseApplicationTitle {
public:
    explicit UseApplicationTitle(const QString& title) : previous_(ApplicationTitle()) { SetApplicationTitle(title); }
    ~UseApplicationTitle() { SetApplicationTitle(previous_); }
    UseApplicationTitle(const UseApplicationTitle&) = delete;
    UseApplicationTitle& operator=(const UseApplicationTitle&) = delete;

private:
    QString previous_;
};

// Shows the real error box, for a test that looks at it.
class UseTheRealErrorBox {
public:
    UseTheRealErrorBox() : previous_(CurrentErrorReporter()) { SetErrorReporter(nullptr); }
    ~UseTheRealErrorBox() { SetErrorReporter(previous_); }
    UseTheRealErrorBox(const UseTheRealErrorBox&) = delete;
    UseTheRealErrorBox& operator=(const UseTheRealErrorBox&) = delete;

private:
    ErrorReporter previous_;
};

// Puts back, at its end, the reporter there was at its start; in between
// the test sets its own.
class UseErrorReporter {
public:
    UseErrorReporter() : previous_(CurrentErrorReporter()) {}
    ~UseErrorReporter() { SetErrorReporter(previous_); }
    UseErrorReporter(const UseErrorReporter&) = delete;
    UseErrorReporter& operator=(const UseErrorReporter&) = delete;

private:
    ErrorReporter previous_;
};
