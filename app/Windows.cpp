#include "app/Windows.h"

Tform1* form1 = nullptr;
Form* Form2 = nullptr;
Form* Form3 = nullptr;
