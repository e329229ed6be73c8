/*
 * Checks that ParseLayout turns a form's layout text into a tree of LayoutObject, and that the
 * typed readers give back its properties. Faults surface at two moments, both as EReadError:
 * broken syntax while parsing, and a value of the wrong kind only when a reader asks for it.
 */
#include "FormLayout.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

TEST(FormLayout, ReadsObjectsPropertiesAndChildrenInOrder)
{
    const LayoutObject form = ParseLayout(R"(object Form1: TForm1
  Caption = 'Kolvane''s C&C'
  ClientWidth = 423
  Left = -5
  BorderStyle = bsDialog
  Font.Style = []
  object GroupBox1: TGroupBox
    Font.Style = [fsBold, fsItalic]
    TabStop = False
    object RadioButton1: TRadioButton
      Caption = '640 x 400'
    end
  end
  object Edit1: TEdit
    Visible = False
  end
end
)");
    EXPECT_EQ(form.name, "Form1");
    EXPECT_EQ(form.className, "TForm1");
    // The doubled quote in the layout text stands for a single one.
    EXPECT_EQ(form.String("Caption"), "Kolvane's C&C");
    EXPECT_EQ(form.Integer("ClientWidth", 0), 423);
    EXPECT_EQ(form.Integer("Left", 0), -5);
    EXPECT_EQ(form.Integer("Missing", 77), 77);
    EXPECT_EQ(form.Identifier("BorderStyle"), "bsDialog");
    EXPECT_TRUE(form.Set("Font.Style").members.empty());
    // An ASSERT, since the lines below index the children and must not run past the end.
    ASSERT_EQ(form.children.size(), 2u);
    const LayoutObject& group = form.children[0];
    EXPECT_TRUE(group.Set("Font.Style").Has("fsItalic"));
    // The fallback is the opposite of the stored value, so a property that was not read would fail
    // here.
    EXPECT_FALSE(group.Boolean("TabStop", true));
    ASSERT_EQ(group.children.size(), 1u);
    EXPECT_EQ(group.children[0].String("Caption"), "640 x 400");
    EXPECT_EQ(form.children[1].name, "Edit1");
    EXPECT_FALSE(form.children[1].Boolean("Visible", true));
}

TEST(FormLayout, FaultsNameTheirLine)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"object A: TA\n  Caption = 'open\nend\n", "Error reading form layout at line 2: unterminated string"},
        {"object A: TA\n  Left 5\nend\n", "Error reading form layout at line 2: '=' expected"},
        {"object A: TA\n  Left = 1\n", "Error reading form layout at line 3: name expected"},
        {"object A: TA\nend\nend\n", "Error reading form layout at line 3: text after the last 'end'"},
        {"", "Error reading form layout at line 1: name expected"},
    };
    for (const auto& c : cases) {
        try {
            ParseLayout(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST(FormLayout, WrongKindOfValueIsAReadError)
{
    // Both values parse, one as a string and one as an identifier. The fallback stands in for an
    // absent property, not for one of the wrong kind.
    const LayoutObject form = ParseLayout("object A: TA\n  Left = 'ten'\n  Visible = Maybe\nend");
    EXPECT_THROW(form.Integer("Left", 0), EReadError);
    EXPECT_THROW(form.Boolean("Visible", true), EReadError);
}
