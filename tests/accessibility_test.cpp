// What a screen reader finds in the three windows, through Qt's
// accessibility (AT-SPI on Linux): every button and every text has a name
// and a description in Japanese, the texts laid out with runs of spaces
// read as their words, and the buttons kept out of the Tab order offer
// their keys.

#include "TestEngine.h"
#include "app/Program.h"
#include "sound/SoundEngine.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

bool IsJapanese(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3040 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

QAccessibleInterface* Accessible(QObject* control)
{
    return QAccessible::queryAccessibleInterface(control);
}

struct Reached {
    int buttons = 0;
    int texts = 0;
};

// Every button and text under `parent` is named and described in Japanese;
// the panels and the title's band are decoration a reader passes over.
void ExpectEveryControlNamed(QAccessibleInterface* parent, Reached& reached)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface* child = parent->child(i);
        const QString name = child->text(QAccessible::Name);
        const QString description = child->text(QAccessible::Description);
        switch (child->role()) {
        case QAccessible::PushButton:
            ++reached.buttons;
            break;
        case QAccessible::StaticText:
            ++reached.texts;
            break;
        case QAccessible::Border:
            continue;
        default:
            ADD_FAILURE() << "a control of role " << child->role() << ": " << name.toStdString();
            continue;
        }
        EXPECT_TRUE(IsJapanese(name)) << "name \"" << name.toStdString() << "\"";
        EXPECT_TRUE(IsJapanese(description)) << name.toStdString() << ": \"" << description.toStdString() << "\"";
        ExpectEveryControlNamed(child, reached);
    }
}

class AccessibilityTest : public testing::Test {
protected:
    Program program{TheEngine()};
};

} // namespace

TEST_F(AccessibilityTest, everyButtonAndTextOfTheThreeWindowsHasAJapaneseNameAndDescription)
{
    const struct {
        Form* window;
        const char* name;
        int buttons;
        int texts;
    } rows[] = {
        {&program.scene, "ポロネラ", 5, 0},
        {&program.title, "ポロネラ タイトル", 2, 11},
        {&program.help, "ポロネラ ヘルプ", 1, 10},
    };
    for (const auto& row : rows) {
        QAccessibleInterface* window = Accessible(row.window);
        ASSERT_NE(window, nullptr) << row.name;
        EXPECT_EQ(window->role(), QAccessible::Window) << row.name;
        EXPECT_EQ(window->text(QAccessible::Name), QString::fromUtf8(row.name));
        EXPECT_TRUE(IsJapanese(window->text(QAccessible::Description))) << row.name;
        Reached reached;
        ExpectEveryControlNamed(window, reached);
        EXPECT_EQ(reached.buttons, row.buttons) << row.name;
        EXPECT_EQ(reached.texts, row.texts) << row.name;
    }
}

TEST_F(AccessibilityTest, theButtonsAreNamedByTheirCaptionsAndOfferTheirKeys)
{
    const Tform1& scene = program.scene;
    const struct {
        QPushButton* button;
        const char* name;
        const char* key;  // none for the title's buttons, reached by Tab
    } rows[] = {
        {scene.Button1, "笑う", "Alt+W"},
        {scene.Button2, "海辺の声", "Alt+U"},
        {scene.Button3, "注意", "Alt+C"},
        {scene.Button4, "ぼく", "Alt+B"},
        {scene.Button5, "帰る", "Alt+K"},
        {program.help.Button5, "もどる", "Alt+M"},
        {program.title.Button1, "はじめる", ""},
        {program.title.Button2, "やめる", ""},
    };
    for (const auto& row : rows) {
        QAccessibleInterface* button = Accessible(row.button);
        EXPECT_EQ(button->text(QAccessible::Name), QString::fromUtf8(row.name));
        QAccessibleActionInterface* actions = button->actionInterface();
        ASSERT_NE(actions, nullptr) << row.name;
        EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction())) << row.name;
        const QStringList keys = actions->keyBindingsForAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(keys.value(0), QString::fromUtf8(row.key)) << row.name;
    }
}

TEST_F(AccessibilityTest, theStoryLinesAreNamedByTheirTextsHiddenOrShownAndNumbered)
{
    int line = 0;
    for (QLabel* label : program.title.StoryLineLabels()) {
        ++line;
        QAccessibleInterface* text = Accessible(label);
        EXPECT_EQ(text->text(QAccessible::Name), label->text());
        EXPECT_EQ(text->text(QAccessible::Description), QStringLiteral("お話の%1行目").arg(line));
        EXPECT_TRUE(text->state().invisible) << line;  // a reader meets a line once it is shown
    }
    program.title.StoryLineLabels()[0]->setVisible(true);
    program.title.show();
    EXPECT_FALSE(Accessible(program.title.l1)->state().invisible);
    program.title.hide();
}

// Texts laid out with runs of spaces read as their words, in turn.
TEST_F(AccessibilityTest, theHelpTextsReadAsTheirWords)
{
    const TForm3& help = program.help;
    const struct {
        QLabel* label;
        const char* name;
    } rows[] = {
        {help.Label1, "ポロネラ"},
        {help.Label3, "ヘルプ"},
        {help.Label4, "ひだりくりっく 泳ぐ、みぎくりっく もぐる"},
        {help.Label5, "でもあんまり潜りすぎないでね"},
        {help.Label6, "スタッフ"},
        {help.Label7, "これを作ったヒト もけろ君、これを作ったサークル ザクリモ"},
        {help.Label8, "ｅメール：mokero@example.com、ホームページ：http://www.example.com/"},
        {help.Label9, "何でもいいので感想などメールをまってるるちょ"},
        {help.Label10, "海行きたいね"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Accessible(row.label)->text(QAccessible::Name), QString::fromUtf8(row.name));
}
