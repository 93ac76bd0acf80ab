#pragma once
// The program's three windows, each held in a program-wide reference that
// is set as soon as the window's construction begins.

class Form;
class Tform1;

extern Tform1* form1;  // the scene window, the main window
extern Form* Form2;    // the title and story screen
extern Form* Form3;    // the help and credits screen
