/*
 * Connects the form's two buttons to the resolution commands. The first button hands SaveAndExit
 * three callbacks: whether a row is checked, how to save a choice, and how to close the form. The
 * second hands over only the closing one. The handlers and SaveResolution reach the form through
 * the global Form1, which must therefore be set before they run.
 */
#include "Unit1.h"

#include "Commands.h"
#include "Files.h"
#include "IniFiles.h"
#include "Resources.h"
#include "SettingsPath.h"
#include "SettingsWriter.h"

TForm1* Form1 = nullptr;

TForm1::TForm1()
    : TForm("TFORM1", {
                          {"AHMIEButton1Click", [this](TObject* sender) { AHMIEButton1Click(sender); }},
                          {"AHMIEButton2Click", [this](TObject* sender) { AHMIEButton2Click(sender); }},
                      })
{
    // Binding belongs in the body: the members' nullptr initialisers run after TForm's constructor
    // and would wipe pointers set any earlier.
    Bind(Image1, "Image1");
    Bind(GroupBox1, "GroupBox1");
    Bind(RadioButton1, "RadioButton1");
    Bind(RadioButton2, "RadioButton2");
    Bind(RadioButton3, "RadioButton3");
    Bind(RadioButton4, "RadioButton4");
    Bind(RadioButton5, "RadioButton5");
    Bind(RadioButton6, "RadioButton6");
    Bind(RadioButton7, "RadioButton7");
    Bind(RadioButton8, "RadioButton8");
    Bind(RadioButton9, "RadioButton9");
    Bind(RadioButton10, "RadioButton10");
    Bind(AHMIEButton1, "AHMIEButton1");
    Bind(AHMIEButton2, "AHMIEButton2");
    Bind(Edit1, "Edit1");
}

void SaveResolution(const std::string& width, const std::string& height)
{
    // The cut is made in the hidden edit box, as the form has always done it.
    resolution::EditScratchBox<TEdit> scratch(*Form1->Edit1);
    const std::string settingsPath = resolution::SettingsPath(ModuleFileName(), scratch);
    resolution::WriteScreenSize(settingsPath, width, height, SystemProfileFunctions(), SystemFileSystem());
}

void TForm1::AHMIEButton1Click(TObject*)
{
    // The position is the row number, row 0 being RadioButton1 and row 9 RadioButton10, so this
    // order must match the rows SaveAndExit asks about.
    TRadioButton* const radios[] = {Form1->RadioButton1, Form1->RadioButton2, Form1->RadioButton3,
                                    Form1->RadioButton4, Form1->RadioButton5, Form1->RadioButton6,
                                    Form1->RadioButton7, Form1->RadioButton8, Form1->RadioButton9,
                                    Form1->RadioButton10};
    resolution::SaveAndExit([&](std::size_t row) { return radios[row]->Checked(); },
                            [](const resolution::Choice& choice) {
                                SaveResolution(std::string(choice.width), std::string(choice.height));
                            },
                            [] { Form1->Close(); });
}

void TForm1::AHMIEButton2Click(TObject*)
{
    resolution::ExitWithoutSaving([] { Form1->Close(); });
}
