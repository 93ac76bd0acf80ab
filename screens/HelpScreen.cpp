#include "screens/HelpScreen.h"

#include "app/Windows.h"
#include "scene/SceneWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace {

const QColor WindowText(0, 0, 0);

QFont Gothic(int pixelHeight)
{
    return FaceFont(QStringLiteral("ＭＳ Ｐゴシック"), pixelHeight);
}

// The mail and home page line: the two pieces are kept apart by a run of
// spaces, so that the box breaks the line between them.
QString AddressLine()
{
    return QStringLiteral("ｅメール：") + QString::fromUtf8(AuthorMail) + QString(25, u' ')
        + QStringLiteral("ホームページ：") + QString::fromUtf8(AuthorHomePage);
}

} // namespace

TForm3::TForm3() : Form(Frame::Fixed)
{
    Form3 = this;
    setWindowTitle(QStringLiteral(" "));
    SetColor(Qt::white);
    setFont(Gothic(12));
    setFixedSize(504, 555);

    Label1 = MakeLabel(this, QStringLiteral("ポロネラ"), {12, 12}, Gothic(32), WindowText);
    Label2 = MakeLabel(this, QStringLiteral("ver1.00 製作日1997/8/25"), {16, 48}, Gothic(13), WindowText);
    Label3 = MakeLabel(this, QStringLiteral("ヘルプ"), {16, 96}, Gothic(27), WindowText);
    Label4 = MakeWrappedLabel(this, QStringLiteral("ひだりくりっく  泳ぐ         みぎくりっく     もぐる"),
                              {16, 132, 209, 53}, Gothic(21));
    Label5 = MakeWrappedLabel(this, QStringLiteral("でもあんまり潜りすぎないでね"), {16, 188, 277, 25}, Gothic(21));
    Label6 = MakeLabel(this, QStringLiteral("スタッフ"), {16, 238}, Gothic(27), WindowText);
    Label7 = MakeWrappedLabel(
        this, QStringLiteral("これを作ったヒト                もけろ君これを作ったサークル        ザクリモ"),
        {16, 276, 405, 49}, Gothic(21));
    Label8 = MakeWrappedLabel(this, AddressLine(), {18, 328, 409, 53}, Gothic(21));
    Label9 = MakeWrappedLabel(this, QStringLiteral("何でもいいので感想などメールをまってるるちょ"), {16, 420, 423, 29},
                              Gothic(21));
    Label10 = MakeWrappedLabel(this, QStringLiteral("海行きたいね"), {16, 396, 423, 29}, Gothic(21));

    Button5 = MakeButton(this, QStringLiteral("もどる"), QRect(402, 502, 98, 49),
                         FaceFont(QStringLiteral("ＦＡ 教科書Ｍ"), 19), false, [this] { Button5Click(); });

    Panels.Left = MakePanel(this, {});
    Panels.Right = MakePanel(this, {});
    Panels.Bottom = MakePanel(this, {});
    Panels.Top = MakePanel(this, {});
    Panels.Align(width(), height());

    Create();
}

TForm3::~TForm3()
{
    if (Form3 == this)
        Form3 = nullptr;
}

void TForm3::Button5Click()
{
    Close();
    form1->Show();
}

void TForm3::resizeEvent(QResizeEvent* event)
{
    Panels.Align(event->size().width(), event->size().height());
    Form::resizeEvent(event);
}
