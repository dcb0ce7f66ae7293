// SPDX-License-Identifier: GPL-3.0-or-later
#include "printdialog.h"

bool printDialogPrintsToFile()
{
    return false;
}
