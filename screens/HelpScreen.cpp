#include "screens/HelpScreen.h"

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

} // namespace

TForm3::TForm3(Form& scene) : Form(Frame::Fixed), scene_(scene)
{
    setWindowTitle(QStringLiteral(" "));
    SetColor(Qt::white);
    setFont(Gothic(12));
    setFixedSize(504, 555);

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

    Panels = AddEdgePanels();

    Create();
}

void TForm3::Button5Click()
{
    Close();
    scene_.Show();
}
