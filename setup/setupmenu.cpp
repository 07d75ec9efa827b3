// SPDX-License-Identifier: GPL-2.0-or-later
#include "setup/setupmenu.h"

cMenuVurazivaruSetup::cMenuVurazivaruSetup()
{
  cMenuVurazivaruSetup::Setup();
}

void cMenuVurazivaruSetup::Setup()
{
  Clear();
  Display();
}

eOSState cMenuVurazivaruSetup::ProcessKey(eKeys Key)
{
  return cMenuSetupPage::ProcessKey(Key);
}

void cMenuVurazivaruSetup::Store()
{
}
