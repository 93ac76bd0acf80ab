// The texts of the title and help screens in the faces the program really
// uses: every label shows all of its text inside its box, and the boxed
// labels break their lines only where the text means them to.

#include "TestEngine.h"
#include "app/Program.h"
#include "screens/HelpScreen.h"
#include "sound/SoundEngine.h"
#include "screens/TitleScreen.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The label alone, drawn on white.
QImage Rendered(QLabel* label)
{
    QImage image(label->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    label->render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// The lines drawn on white from the box's top-left corner, one under the
// other, in the label's face and colour.
QImage Written(QLabel* label, const QStringList& lines)
{
    QImage image(label->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(label->font());
    painter.setPen(label->palette().color(QPalette::WindowText));
    const QFontMetrics metrics(label->font());
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(0, metrics.ascent() + i * metrics.height(), lines[i]);
    return image;
}

void ExpectInsideItsBox(QLabel* label, const QStringList& lines)
{
    const QFontMetrics metrics(label->font());
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), label->width()) << line.toStdString();
    EXPECT_LE(lines.size() * metrics.height(), label->height()) << label->text().toStdString();
}

} // namespace

TEST(ScreenText, everyBoxedLabelBreaksOnlyBetweenItsPiecesAndShowsAllOfItInsideItsBox)
{
    Program program(TheEngine());
    TForm3& help = program.help;
    const QString mail = QString::fromUtf8(AuthorMail);
    const QString homePage = QString::fromUtf8(AuthorHomePage);
    const struct {
        QLabel* label;
        QStringList lines;
    } rows[] = {
        {help.Label4, {"ひだりくりっく  泳ぐ", "みぎくりっく     もぐる"}},
        {help.Label5, {"でもあんまり潜りすぎないでね"}},
        {help.Label7, {"これを作ったヒト                もけろ君", "これを作ったサークル        ザクリモ"}},
        {help.Label8, {"ｅメール：" + mail, "ホームページ：" + homePage}},
        {help.Label9, {"何でもいいので感想などメールをまってるるちょ"}},
        {help.Label10, {"海行きたいね"}},
    };
    for (const auto& row : rows) {
        const std::string text = row.label->text().toStdString();
        EXPECT_EQ(QFontInfo(row.label->font()).family(), QStringLiteral("IPAPGothic")) << text;
        ExpectInsideItsBox(row.label, row.lines);
        EXPECT_TRUE(Rendered(row.label) == Written(row.label, row.lines)) << "not shown as these lines: " << text;
    }
}

TEST(ScreenText, everyLabelSizedToItsTextHoldsAllOfItOnOneLine)
{
    Program program(TheEngine());
    TForm2& title = program.title;
    TForm3& help = program.help;
    std::vector<QLabel*> labels{title.Label1, title.Label2, help.Label1, help.Label2, help.Label3, help.Label6};
    // The story's lines as the story shows them.
    for (QLabel* line : title.StoryLineLabels()) {
        line->setVisible(true);
        labels.push_back(line);
    }
    title.show();
    help.show();
    for (QLabel* label : labels) {
        EXPECT_FALSE(label->wordWrap()) << label->text().toStdString();
        ExpectInsideItsBox(label, {label->text()});
    }
}
