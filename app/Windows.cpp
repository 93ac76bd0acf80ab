/*
 * Defines the three window references, null until each window's construction sets its own.
 */
#include "app/Windows.h"

Tform1* form1 = nullptr;
TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;
