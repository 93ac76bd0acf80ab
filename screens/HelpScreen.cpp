#include "screens/HelpScreen.h"

#include "platform/Accessible.h"
#include "platform/Fonts.h"

#include <QLabel>
#include <QPushButton>

namespace {

QFont Gothic(int pixelHeight)
{
    return FaceFont(Face::MsPGothic, pixelHeight);
}

// The boxed texts in the pieces they break into: the two instructions, the
// person and the circle that made the toy, the two addresses. A run of
// spaces keeps each piece's parts apart.
const QStringList HowToPlay = {QStringLiteral("ひだりくりっく  泳ぐ         "), QStringLiteral("みぎくりっく     もぐる")};
const QStringList Makers = {QStringLiteral("これを作ったヒト                もけろ君"),
                            QStringLiteral("これを作ったサークル        ザクリモ")};

QStringList Addresses()
{
    return {QStringLiteral("ｅメール：") + QString::fromUtf8(AuthorMail) + QString(25, u' '),
            QStringLiteral("ホームページ：") + QString::fromUtf8(AuthorHomePage)};
}

// A boxed text as it reads aloud: its pieces in turn, each run of spaces
// one space.
QString ReadAloud(const QStringList& pieces)
{
    QStringList read;
    for (const QString& piece : pieces)
        read << piece.simplified();
    return read.join(u'、');
}

} // namespace

TForm3::TForm3(Form& scene) : Form(Frame::Fixed), scene_(scene)
{
    setWindowTitle(QStringLiteral(" "));
    SetColor(Qt::white);
    setFont(Gothic(12));
    SetClientSize(504, 555);

    Label1 = MakeLabel(this, QStringLiteral("ポロネラ"), {12, 12}, Gothic(32));
    Label2 = MakeLabel(this, QStringLiteral("ver1.00 製作日1997/8/25"), {16, 48}, Gothic(13));
    Label3 = MakeLabel(this, QStringLiteral("ヘルプ"), {16, 96}, Gothic(27));
    Label4 = MakeWrappedLabel(this, HowToPlay, {16, 132, 209, 53}, Gothic(21));
    Label5 = MakeWrappedLabel(this, {QStringLiteral("でもあんまり潜りすぎないでね")}, {16, 188, 277, 25}, Gothic(21));
    Label6 = MakeLabel(this, QStringLiteral("スタッフ"), {16, 238}, Gothic(27));
    Label7 = MakeWrappedLabel(this, Makers, {16, 276, 405, 49}, Gothic(21));
    Label8 = MakeWrappedLabel(this, Addresses(), {18, 328, 409, 53}, Gothic(21));
    Label9 = MakeWrappedLabel(this, {QStringLiteral("何でもいいので感想などメールをまってるるちょ")}, {16, 420, 423, 29},
                              Gothic(21));
    Label10 = MakeWrappedLabel(this, {QStringLiteral("海行きたいね")}, {16, 396, 423, 29}, Gothic(21));

    Button5 = MakeButton(this, QStringLiteral("もどる"), QRect(402, 502, 98, 49), FaceFont(Face::FaKyokasho, 19), false,
                         [this] { Button5Click(); });
    DescribeForScreenReaders();

    Panels = AddEdgePanels();

    Create();
}

// The caption is a single space, and the boxed texts are laid out with
// runs of spaces: they get names that read well. もどる stays out of the
// Tab order; Alt with its first letter clicks it.
void TForm3::DescribeForScreenReaders()
{
    Describe(this, QStringLiteral("ポロネラ ヘルプ"), QStringLiteral("遊び方と、これを作った人"));
    Describe(Label1, QStringLiteral("題名"));
    Describe(Label2, QStringLiteral("版と作った日"));
    Describe(Label3, QStringLiteral("見出し"));
    Describe(Label4, ReadAloud(HowToPlay),
             QStringLiteral("遊び方。キーボードでは矢印キーで泳ぎ、スペースキーを押している間もぐります。"
                            "画面にさわるときは指一本で泳ぎ、二本目の指でもぐります。"));
    Describe(Label5, QStringLiteral("遊び方の注意"));
    Describe(Label6, QStringLiteral("見出し"));
    Describe(Label7, ReadAloud(Makers), QStringLiteral("作った人"));
    Describe(Label8, ReadAloud(Addresses()), QStringLiteral("作った人への連絡先"));
    Describe(Label9, QStringLiteral("作った人からのお願い"));
    Describe(Label10, QStringLiteral("作った人のひとこと"));
    DescribeWithKey(Button5, QStringLiteral("海の場面にもどります"), Qt::ALT | Qt::Key_M);
}

void TForm3::Button5Click()
{
    Close();
    scene_.Show();
}
