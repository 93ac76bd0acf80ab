#pragma once
// The program's three windows, each held in a program-wide reference that
// is set as soon as the window's construction begins.

class Tform1;
class TForm2;
class TForm3;

extern Tform1* form1;  // the scene window, the main window
extern TForm2* Form2;  // the title and story screen
extern TForm3* Form3;  // the help and credits screen
