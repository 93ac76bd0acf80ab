/*
 * Turns the argument list into an answer before anything else starts. A parser knows -h/--help and
 * -v/--version and also the options Qt reads itself, with one-dash words parsed as long options.
 * AnswerArguments refuses any unknown option, badly written option or extra argument with status
 * 2. It answers help or version with status 0 and text for standard output, and otherwise gives no
 * status, so the program goes on. AnswerCommandLine decodes argv in the local 8-bit encoding,
 * prints both texts and returns the status, or 1 when standard output cannot be flushed.
 */
#include "app/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <cstdio>

namespace {

// The status of every refusal, kept apart from the 1 that AnswerCommandLine gives when its output
// could not be written.
constexpr int Refused = 2;

// The options Qt itself reads from the command line of every program.
struct QtOption {
    const char* Name;
    const char* ValueName;  // nullptr for a switch
};
// Each entry is added to the parser so Qt's options are not refused. An entry with a value name
// takes a value, so in -style fusion the word fusion is the option's value, not a positional
// argument.
constexpr QtOption QtOptions[] = {
    {"platform", "name"},     {"platformpluginpath", "path"}, {"platformtheme", "name"},
    {"plugin", "plugin"},     {"qwindowgeometry", "geometry"}, {"qwindowicon", "icon"},
    {"qwindowtitle", "title"}, {"reverse", nullptr},           {"session", "session"},
    {"display", "display"},   {"geometry", "geometry"},        {"style", "style"},
    {"stylesheet", "file"},   {"widgetcount", nullptr},        {"qmljsdebugger", "value"},
};

QString HelpText()
{
    return QStringLiteral(
        "使い方: poronera [オプション]\n"
        "ポロネラ: 夏の海で男の子が泳ぐ、小さな絵のおもちゃ。\n"
        "\n"
        "遊び方:\n"
        "  マウスの左ボタン、指一本        押したところへ泳ぐ\n"
        "  矢印キー                        その向きへ泳ぐ\n"
        "  右ボタン、二本目の指、スペース  押している間もぐる\n"
        "  Alt+W 笑う  Alt+U 海辺の声  Alt+C 注意  Alt+B ぼく  Alt+K 帰る\n"
        "  Alt+M もどる (ヘルプの画面で)\n"
        "\n"
        "オプション:\n"
        "  -h, --help     この説明を出して終わる\n"
        "  -v, --version  版を出して終わる\n"
        "Qt の標準のオプション (-platform, -style, -display など) も使えます。\n"
        "\n"
        "くわしくは man 6 poronera をどうぞ。\n");
}

QString VersionText()
{
    // PORONERA_VERSION has to be a string literal, since it is joined to the text at compile time.
    return QStringLiteral("ポロネラ (poronera) " PORONERA_VERSION "\n");
}

// The argument as it was written for an option the parser names bare.
QString AsWritten(const QStringList& arguments, const QString& name)
{
    // Starts at 1 to skip the program's name; each argument is cut at its first '=' before it is
    // compared, so --foo=1 for the name foo gives back --foo.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        QString bare = argument.section(u'=', 0, 0);
        // Strips every leading dash, so -foo, --foo and ---foo all match foo.
        while (bare.startsWith(u'-'))
            bare.remove(0, 1);
        if (argument.startsWith(u'-') && bare == name)
            return argument.section(u'=', 0, 0);
    }
    // No argument matched: the bare name is used as it is.
    return name;
}

CommandLineAnswer Refuse(const QString& why)
{
    return {Refused, {}, QStringLiteral("poronera: %1\n使い方は poronera --help で見られます。\n").arg(why)};
}

} // namespace

CommandLineAnswer AnswerArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Qt's options are written with one dash: -platform is one word.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    for (const QtOption& qt : QtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.Name));
        if (qt.ValueName)
            option.setValueName(QString::fromLatin1(qt.ValueName));
        parser.addOption(option);
    }

    // Parsing fails on an unknown option or on one lacking its value; the first unknown one is
    // shown as the user wrote it, any other failure in Qt's words.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return Refuse(QStringLiteral("知らないオプションです: %1").arg(AsWritten(arguments, unknown.first())));
        return Refuse(QStringLiteral("オプションの書き方がちがいます (%1)").arg(parser.errorText()));
    }
    if (!parser.positionalArguments().isEmpty())
        return Refuse(QStringLiteral("オプションのほかに引数は取りません: %1").arg(parser.positionalArguments().first()));
    // Help is checked first, so -h -v prints only the help.
    if (parser.isSet(help))
        return {0, HelpText(), {}};
    if (parser.isSet(version))
        return {0, VersionText(), {}};
    // No status: the caller goes on and opens the windows.
    return {};
}

std::optional<int> AnswerCommandLine(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLineAnswer answer = AnswerArguments(arguments);
    // The test is on whether the optional holds a value, so a status of 0 still ends the program
    // here.
    if (!answer.Status)
        return std::nullopt;
    std::fputs(answer.Out.toUtf8().constData(), stdout);
    std::fputs(answer.Err.toUtf8().constData(), stderr);
    // Help piped into a full disk or a closed pipe is not an answer.
    if (std::fflush(stdout) != 0) {
        std::fputs("poronera: could not write to standard output\n", stderr);
        // The texts may have been written in part, but the answer now counts as failed.
        return 1;
    }
    return answer.Status;
}
