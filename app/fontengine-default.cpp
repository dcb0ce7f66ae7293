// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontengine.h"

// The platform's own font engine draws every text here.
void chooseFontEngine()
{
}
