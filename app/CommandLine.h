#pragma once
// The program's command line. --help and --version answer at once, before
// any window system or sound is started, so they work without a display;
// Qt's own options (-platform, -style, -display ...) pass on to Qt; any
// other argument is refused with status 2.

#include <QString>
#include <QStringList>

#include <optional>

struct CommandLineAnswer {
    std::optional<int> Status;  // the program ends here, with this status
    QString Out;                // for standard output
    QString Err;                // for standard error
};

// What the arguments, the program's name first, ask for.
CommandLineAnswer AnswerArguments(const QStringList& arguments);

// Answers the process's command line: the status to end with when the
// program ends here, nothing when it goes on to open its windows.
std::optional<int> AnswerCommandLine(int argc, char* argv[]);
