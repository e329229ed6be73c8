// The main window: ten screen sizes to pick from and two commands.
#pragma once

#include "AHMTIEButton.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <string>

class TForm1 : public TForm {
public:
    TForm1();

    TImage* Image1 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TRadioButton* RadioButton1 = nullptr;
    TRadioButton* RadioButton2 = nullptr;
    TRadioButton* RadioButton3 = nullptr;
    TRadioButton* RadioButton4 = nullptr;
    TRadioButton* RadioButton5 = nullptr;
    TRadioButton* RadioButton6 = nullptr;
    TRadioButton* RadioButton7 = nullptr;
    TRadioButton* RadioButton8 = nullptr;
    TRadioButton* RadioButton9 = nullptr;
    TRadioButton* RadioButton10 = nullptr;
    TAHMIEButton* AHMIEButton1 = nullptr;
    TAHMIEButton* AHMIEButton2 = nullptr;
    TEdit* Edit1 = nullptr;

    void AHMIEButton1Click(TObject* Sender);
    void AHMIEButton2Click(TObject* Sender);
};

// Writes one screen size into sun.ini beside the program; raises when a write fails.
void SaveResolution(const std::string& width, const std::string& height);

extern TForm1* Form1;
