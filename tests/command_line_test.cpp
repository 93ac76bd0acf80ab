// The command line's answers: help and version end the program at once,
// Qt's own options go on to Qt, anything else is refused with status 2 and
// the argument named as it was written.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

QStringList Arguments(std::initializer_list<const char*> words)
{
    // The first entry stands for the program's own name, as in argv, so the words under test come
    // after it; each word is read as UTF-8 so that values such as "海" arrive intact.
    QStringList arguments{QStringLiteral("poronera")};
    for (const char* word : words)
        arguments << QString::fromUtf8(word);
    return arguments;
}

} // namespace

TEST(CommandLine, withoutOptionsOrWithQtsOwnTheProgramGoesOn)
{
    // Qt's options are given with one dash or two, with the value after a space or after "=", and
    // in pairs, and each must be let through with no status and nothing said on either stream.
    const std::initializer_list<const char*> rows[] = {
        {},
        {"-platform", "offscreen"},
        {"--platform", "xcb"},
        {"-style=fusion"},
        {"-reverse", "-widgetcount"},
        {"-display", ":3", "-geometry", "640x480"},
        {"-session", "1234abcd", "-qwindowtitle", "海"},
    };
    for (const auto& row : rows) {
        const CommandLineAnswer answer = AnswerArguments(Arguments(row));
        // The joined command line is printed on failure so the row that broke is named.
        EXPECT_FALSE(answer.Status) << Arguments(row).join(u' ').toStdString();
        EXPECT_TRUE(answer.Out.isEmpty());
        EXPECT_TRUE(answer.Err.isEmpty());
    }
}

TEST(CommandLine, helpAndVersionAnswerOnStandardOutputAndEndWithStatusZero)
{
    const struct {
        std::initializer_list<const char*> words;
        const char* begins;
    } rows[] = {
        {{"--help"}, "使い方: poronera [オプション]\n"},
        {{"-h"}, "使い方: poronera [オプション]\n"},
        {{"-help"}, "使い方: poronera [オプション]\n"},
        {{"-platform", "xcb", "--help"}, "使い方: poronera [オプション]\n"},
        {{"--version"}, "ポロネラ (poronera) " PORONERA_VERSION "\n"},
        {{"-v"}, "ポロネラ (poronera) " PORONERA_VERSION "\n"},
    };
    for (const auto& row : rows) {
        const CommandLineAnswer answer = AnswerArguments(Arguments(row.words));
        const std::string said = Arguments(row.words).join(u' ').toStdString();
        EXPECT_EQ(answer.Status, 0) << said;
        EXPECT_TRUE(answer.Out.startsWith(QString::fromUtf8(row.begins))) << said << ": " << answer.Out.toStdString();
        EXPECT_TRUE(answer.Err.isEmpty()) << said;
    }
    const QString help = AnswerArguments(Arguments({"--help"})).Out;
    // The help text must name both spellings of each option, one of Qt's options and the manual
    // page.
    for (const char* option : {"-h, --help", "-v, --version", "-platform", "man 6 poronera"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(option))) << option;
}

TEST(CommandLine, anythingElseIsRefusedWithStatusTwoNamingWhatWasWritten)
{
    const struct {
        std::initializer_list<const char*> words;
        const char* first;  // the first line on standard error
    } rows[] = {
        {{"--hepl"}, "poronera: 知らないオプションです: --hepl"},
        {{"-x"}, "poronera: 知らないオプションです: -x"},
        {{"--fullscreen=yes"}, "poronera: 知らないオプションです: --fullscreen"},
        {{"-platform", "xcb", "--no-sound"}, "poronera: 知らないオプションです: --no-sound"},
        {{"--help", "--hepl"}, "poronera: 知らないオプションです: --hepl"},
        {{"umi.mid"}, "poronera: オプションのほかに引数は取りません: umi.mid"},
        {{"-platform"}, "poronera: オプションの書き方がちがいます"},
        {{"--version=2"}, "poronera: オプションの書き方がちがいます"},
    };
    for (const auto& row : rows) {
        const CommandLineAnswer answer = AnswerArguments(Arguments(row.words));
        const std::string said = Arguments(row.words).join(u' ').toStdString();
        EXPECT_EQ(answer.Status, 2) << said;
        EXPECT_TRUE(answer.Out.isEmpty()) << said;
        // SkipEmptyParts drops the empty piece after the final newline, so exactly two lines
        // remain: the error, then the hint.
        const QStringList lines = answer.Err.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2) << said << ": " << answer.Err.toStdString();
        EXPECT_TRUE(lines[0].startsWith(QString::fromUtf8(row.first))) << said << ": " << lines[0].toStdString();
        EXPECT_EQ(lines[1], QStringLiteral("使い方は poronera --help で見られます。"));
    }
}
